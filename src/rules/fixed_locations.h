#pragma once

#include "model/risk.h"

#include <array>

// Where the tool chains keep what they can rebuild or download again. Paths without a leading
// "/" are relative to the home folder.
namespace Rules::Locations {

inline constexpr std::array<const char*, 5> deviceSupportPlatforms{"iOS", "watchOS", "tvOS",
                                                                   "visionOS", "macOS"};

struct FixedFolder {
    const char* folder;
    const char* label;
    const char* note;
    Risk risk;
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

inline constexpr std::array<FixedFolder, 12> devCaches{{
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
}};

inline constexpr const char* appCachesFolder = "Library/Caches";

// The first is inside the home folder, the others are the package manager's own.
inline constexpr const char* homeLogFolder = "Library/Logs";
inline constexpr std::array<const char*, 4> packageManagerLogFolders{
    "/opt/homebrew/var/log", "/opt/homebrew/var/run/watchman", "/usr/local/var/log",
    "/usr/local/var/run/watchman"};

inline constexpr const char* deviceBackupFolder = "Library/Application Support/MobileSync/Backup";
inline constexpr const char* simulatorDevicesFolder = "Library/Developer/CoreSimulator/Devices";

} // namespace Rules::Locations
