#pragma once

#include "rules/small_file.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// What the version managers' own files say is in use. Pure functions over file text: the rule
// reads the files, these only read the text. "Nothing" (std::nullopt) always means the text
// cannot be understood, and the rule then offers none of that tool's versions.
namespace Rules::Toolchains {

struct RustupSettings {
    // Empty when no default is set.
    QByteArray defaultToolchain;
    // The toolchain of every folder override.
    QList<QByteArray> overrides;
};

// rustup's settings.toml.
std::optional<RustupSettings> parseRustupSettings(const QByteArray& text);

// What a rust-toolchain or rust-toolchain.toml file names: the legacy one bare channel, or a
// TOML document whose [toolchain] table has a channel or the path of a toolchain folder.
struct RustToolchainFile {
    QByteArray channel; // empty when it names none
    QByteArray path;    // as written: relative to the file's folder unless absolute
};
std::optional<RustToolchainFile> parseRustToolchainFile(const QByteArray& text);

// Does the channel select the toolchain folder? "stable" selects "stable-<host>" but "nightly"
// never selects a dated "nightly-2024-01-01-<host>".
bool rustupChannelSelects(const QByteArray& channel, const QByteArray& folder);

// The folder name without its host triple, as `rustup toolchain install` takes it.
QByteArray rustupChannelOf(const QByteArray& folder);

// The versions a pyenv version file names ("system" left out).
QList<QByteArray> parsePyenvVersionFile(const QByteArray& text);
// The versions of PYENV_VERSION, colon-separated.
QList<QByteArray> parsePyenvVersionVariable(const QByteArray& value);

// The version selector of an .nvmrc or an nvm alias file; empty when it holds none.
QByteArray parseNvmSelector(const QByteArray& text);

// Reads the nvm alias file of this name ("default", "lts/*", "lts/hydrogen", …).
using NvmAliasReader = std::function<SmallFile(const QByteArray& name)>;

// The installed version ("v18.17.0") the selector picks, empty when it picks none. Nothing when
// an alias it goes through is missing or unreadable, or the aliases loop.
std::optional<QByteArray> resolveNvmSelector(const QByteArray& selector,
                                             const QList<QByteArray>& installed,
                                             const NvmAliasReader& readAlias);

// One line of an .tool-versions file (asdf, mise: "python 3.11.7 3.10.4") or of an .sdkmanrc
// ("java=17.0.8-tem", one version).
struct ToolVersions {
    QByteArray tool;
    QList<QByteArray> versions;
};
// Nothing when a line cannot be read: the tools it names then cannot tell what is in use.
std::optional<QList<ToolVersions>> parseToolVersions(const QByteArray& text);
std::optional<QList<ToolVersions>> parseSdkmanrc(const QByteArray& text);

// The interpreters a virtual environment's pyvenv.cfg says it was made from (its "home" folder,
// and virtualenv's base prefix and executable), as written.
QList<QByteArray> pyvenvBases(const QByteArray& text);

// Does a version named by its number, maybe inside a vendor's name ("temurin-17.0.8+7",
// "openjdk-17"), select an installed one ("17.0.8-tem")? A shorter number selects every version
// it begins.
bool versionNumberSelects(const QByteArray& wanted, const QByteArray& installed);

// The value of `key` in an ini file of the Android emulator ("key=value" lines).
std::optional<QByteArray> iniValue(const QByteArray& text, const QByteArray& key);

// A virtual device's image.sysdir.1 ("system-images/android-34/google_apis/x86_64/") as the
// image's place below system-images ("android-34/google_apis/x86_64").
std::optional<QByteArray> androidImageOf(const QByteArray& sysdir);

} // namespace Rules::Toolchains
