#pragma once

#include "core/platform_folders.h"
#include "core/risk.h"
#include "scan/disk_sizer.h"

#include <array>

// Where the tool chains keep what they can rebuild or download again. Paths without a leading
// "/" are relative to the home folder, or to the platform folder a row names.
namespace Rules::Locations {

using Core::Locations::Base;

struct PlatformPath {
    Base base;
    const char* folder;
};

inline constexpr std::array<const char*, 5> deviceSupportPlatforms{"iOS", "watchOS", "tvOS",
                                                                   "visionOS", "macOS"};

struct FixedFolder {
    const char* folder;
    const char* label;
    const char* note;
    Risk risk;
    Base base = Base::home;
};

inline constexpr std::array<FixedFolder, 6> xcodeExtras{{
    {"Library/Developer/CoreSimulator/Caches", "Simulator caches", "Rebuilt by the Simulator",
     Risk::safe},
    {"Library/Developer/Xcode/UserData/Previews", "SwiftUI preview simulators",
     "Recreated the next time a preview runs", Risk::safe},
    {"Library/Developer/Xcode/DocumentationCache", "Documentation cache", "Re-downloaded by Xcode",
     Risk::safe},
    {"Library/Developer/Xcode/Products", "Built products", "Re-created when you build again",
     Risk::safe},
    {"Library/Developer/Xcode/DeviceLogs", "Device logs", "Crash logs pulled from devices",
     Risk::safe},
    {"Library/Developer/Xcode/iOS Device Logs", "iOS device logs", "Crash logs pulled from devices",
     Risk::safe},
}};

inline constexpr const char* devCacheNote = "Downloaded again on demand";

inline constexpr const char* sharedStoreNote =
    "Shared with installed projects — frees less than its size";

inline constexpr auto devCaches = std::to_array<FixedFolder>({
    {".npm/_cacache", "npm cache", devCacheNote, Risk::safe},
    {".nuget/packages", "NuGet packages", devCacheNote, Risk::safe},
    {"Library/Caches/Homebrew", "Homebrew downloads", devCacheNote, Risk::safe},
    {"Library/Caches/Yarn", "Yarn cache", devCacheNote, Risk::safe},
    {"Library/pnpm/store", "pnpm store", devCacheNote, Risk::safe},
    {"Library/Caches/pip", "pip cache", devCacheNote, Risk::safe},
    {"Library/Caches/CocoaPods", "CocoaPods cache", devCacheNote, Risk::safe},
    {".gradle/caches", "Gradle caches", devCacheNote, Risk::safe},
    {".cargo/registry/cache", "Cargo registry cache", devCacheNote, Risk::safe},
    {".bun/install/cache", "Bun cache", devCacheNote, Risk::safe},
    {"Library/Caches/ms-playwright", "Playwright browsers", devCacheNote, Risk::review},
    {"Library/Caches/com.openai.codex", "Codex cache", devCacheNote, Risk::safe},
    {"pip", "pip cache", devCacheNote, Risk::safe, Base::cache},
    {"uv", "uv cache", devCacheNote, Risk::safe, Base::cache},
    {"pypoetry", "Poetry cache", devCacheNote, Risk::safe, Base::cache},
    {"yarn", "Yarn cache", devCacheNote, Risk::safe, Base::cache},
    {".yarn/berry/cache", "Yarn Berry cache", devCacheNote, Risk::safe},
    // Its files are hard-linked into each project's node_modules.
    {"pnpm/store", "pnpm store", sharedStoreNote, Risk::safe, Base::data},
    {"node-gyp", "node-gyp headers", devCacheNote, Risk::safe, Base::cache},
    {"Homebrew", "Homebrew downloads", devCacheNote, Risk::safe, Base::cache},
    {".npm/_npx", "npx packages", devCacheNote, Risk::safe},
    // Only the repository: .m2/settings.xml beside it holds credentials.
    {".m2/repository", "Maven repository", devCacheNote, Risk::safe},
    {".gradle/wrapper/dists", "Gradle distributions", devCacheNote, Risk::safe},
    {".cargo/registry/src", "Cargo registry sources", devCacheNote, Risk::safe},
    {".cargo/git/checkouts", "Cargo git checkouts", devCacheNote, Risk::safe},
    {"go/pkg/mod", "Go module cache", devCacheNote, Risk::safe},
    {".conda/pkgs", "conda packages", devCacheNote, Risk::safe},
    {"miniconda3/pkgs", "conda packages", devCacheNote, Risk::safe},
    {"anaconda3/pkgs", "conda packages", devCacheNote, Risk::safe},
    {".ivy2/cache", "Ivy cache", devCacheNote, Risk::safe},
    {".sbt/boot", "sbt launchers", devCacheNote, Risk::safe},
    {"coursier", "Coursier cache", devCacheNote, Risk::safe, Base::cache},
    {".terraform.d/plugin-cache", "Terraform plugins", devCacheNote, Risk::safe},
    {"pre-commit", "pre-commit environments", devCacheNote, Risk::safe, Base::cache},
    {"deno", "Deno cache", devCacheNote, Risk::safe, Base::cache},
    // Browser builds are large downloads, and models can take an hour to fetch again.
    {"ms-playwright", "Playwright browsers", devCacheNote, Risk::review, Base::cache},
    {"puppeteer", "Puppeteer browsers", devCacheNote, Risk::review, Base::cache},
    {"Cypress", "Cypress binaries", devCacheNote, Risk::review, Base::cache},
    {"electron", "Electron downloads", devCacheNote, Risk::safe, Base::cache},
    {"huggingface", "Hugging Face models", devCacheNote, Risk::review, Base::cache},
    {"torch", "PyTorch models", devCacheNote, Risk::review, Base::cache},
});

// The folders whose entries are application caches.
inline constexpr std::array<PlatformPath, 2> appCacheFolders{{
    {Base::home, "Library/Caches"},
    {Base::cache, ""},
}};

inline constexpr const char* buildCacheNote = "Rebuilt on the next build";

// Compiler caches, offered by the build-cache rule and therefore never as application caches.
// ~/.ccache is left out: the guard never offers a direct child of the home, and it holds
// ccache.conf beside the cache.
inline constexpr auto buildCaches = std::to_array<FixedFolder>({
    {"go-build", "Go build cache", buildCacheNote, Risk::safe, Base::cache},
    {"bazel", "Bazel output bases", "Local Bazel state — `bazel clean --expunge` equivalent",
     Risk::review, Base::cache},
    {"ccache", "ccache", buildCacheNote, Risk::safe, Base::cache},
    {"sccache", "sccache", buildCacheNote, Risk::safe, Base::cache},
    {"Library/Caches/go-build", "Go build cache", buildCacheNote, Risk::safe},
    {"Library/Caches/Mozilla.sccache", "sccache", buildCacheNote, Risk::safe},
});

// Not caches of one application: "doc" is where the desktop's document portal mounts the
// user's files, and fontconfig's cache serves every program.
inline constexpr std::array<PlatformPath, 2> neverAppCaches{{
    {Base::cache, "doc"},
    {Base::cache, "fontconfig"},
}};

// Caches an application takes long to fill again.
inline constexpr std::array<PlatformPath, 2> slowAppCaches{{
    {Base::cache, "JetBrains"},
    {Base::cache, "mesa_shader_cache"},
}};

// Sandboxed applications keep their cache in <folder>/<application id>/<inner>.
struct PerAppCache {
    PlatformPath folder;
    const char* inner;
};
inline constexpr std::array<PerAppCache, 1> perAppCaches{{
    {{Base::home, ".var/app"}, "cache"},
}};

// The first is inside the home folder, the others are the package manager's own.
inline constexpr const char* homeLogFolder = "Library/Logs";
inline constexpr std::array<const char*, 4> packageManagerLogFolders{
    "/opt/homebrew/var/log", "/opt/homebrew/var/run/watchman", "/usr/local/var/log",
    "/usr/local/var/run/watchman"};

// More folders of logs, each searched for large files. Only a folder that is a log folder by its
// own name holds logs under any name; the others also hold databases, undo histories and
// registries, so there only files named as logs count.
struct LogFolder {
    PlatformPath folder;
    DiskSizer::LogNames names;
};
inline constexpr std::array<LogFolder, 6> logFolders{{
    {{Base::state, ""}, DiskSizer::LogNames::logNamed},
    {{Base::data, "xorg"}, DiskSizer::LogNames::any},
    {{Base::home, ".gradle/daemon"}, DiskSizer::LogNames::logNamed},
    {{Base::home, ".npm/_logs"}, DiskSizer::LogNames::any},
    {{Base::home, ".config/Code/logs"}, DiskSizer::LogNames::any},
    {{Base::cache, "JetBrains"}, DiskSizer::LogNames::logNamed},
}};

inline constexpr const char* deviceBackupFolder = "Library/Application Support/MobileSync/Backup";
inline constexpr const char* simulatorDevicesFolder = "Library/Developer/CoreSimulator/Devices";

} // namespace Rules::Locations
