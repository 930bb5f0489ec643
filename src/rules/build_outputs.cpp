/*
 * Finds build-output folders among a project folder's direct children. The table ties marker names
 * to the folder names a tool chain writes; buildOutputsAmong keeps the rows whose marker is
 * listed, then tests each real directory against those rows alone. The disk is consulted only
 * where a row names a file its folder must hold to be safe.
 */
#include "rules/build_outputs.h"

#include "rules/rule_support.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace Rules {

namespace {

const QString venvNote = QStringLiteral("Recreate with your project's install command");

bool matches(const QByteArray& name, const QByteArray& pattern) {
    if (pattern.startsWith("*."))
        return pathExtension(name) == pattern.mid(2);
    // The star must stand for at least one character, hence the size test: "cmake-build-*" has 13
    // characters, so "cmake-build-x" matches but the 12 of "cmake-build-" do not.
    if (pattern.endsWith('*'))
        return name.size() >= pattern.size() && name.startsWith(pattern.chopped(1));
    return name == pattern;
}

bool matchesAny(const QByteArray& name, const QList<QByteArray>& patterns) {
    for (const QByteArray& pattern : patterns) {
        if (matches(name, pattern))
            return true;
    }
    return false;
}

bool holdsFile(const FilePath& folder, const QByteArray& name) {
    struct stat st {};
    const FilePath path = folder + '/' + name;
    // The lstat does not follow links, so a link with the right name does not vouch for the
    // folder.
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

Risk riskOf(const BuildOutputRow& row, const FilePath& folder) {
    if (!row.safeWhenHolding.isEmpty() && !holdsFile(folder, row.safeWhenHolding))
        return Risk::review;
    return row.risk;
}

} // namespace

const QList<BuildOutputRow>& buildOutputTable() {
    static const QList<BuildOutputRow> table{
        {.markers = {"Cargo.toml"}, .folders = {"target"}},
        {.markers = {"pom.xml"}, .folders = {"target"}},
        {.markers = {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts"},
         .folders = {"build", ".gradle"}},
        {.markers = {"CMakeLists.txt"},
         .folders = {"build", "cmake-build-*"},
         .safeWhenHolding = "CMakeCache.txt"},
        {.markers = {"package.json"},
         .folders = {".next", ".nuxt", ".turbo", ".parcel-cache", ".svelte-kit", ".angular"}},
        {.markers = {"pyproject.toml", "setup.py", "requirements.txt"},
         .folders = {".tox", ".nox", ".mypy_cache", ".pytest_cache", ".ruff_cache"}},
        {.markers = {"pyproject.toml", "setup.py", "requirements.txt"},
         .folders = {".venv", "venv"},
         .risk = Risk::review,
         .note = venvNote},
        {.markers = {"*.csproj", "*.sln"}, .folders = {"bin", "obj"}, .risk = Risk::review},
        {.markers = {"pubspec.yaml"}, .folders = {".dart_tool", "build"}},
        {.markers = {"Package.swift"}, .folders = {".build"}},
        {.markers = {"stack.yaml", "*.cabal"}, .folders = {".stack-work", "dist-newstyle"}},
    };
    return table;
}

QList<BuildOutput> buildOutputsAmong(const QList<ListedEntry>& entries) {
    // The pointers stay valid because the table is a function static that is never changed.
    QList<const BuildOutputRow*> marked;
    for (const BuildOutputRow& row : buildOutputTable()) {
        if (std::any_of(entries.cbegin(), entries.cend(), [&row](const ListedEntry& entry) {
                return matchesAny(entry.name, row.markers);
            }))
            marked.append(&row);
    }
    QList<BuildOutput> found;
    for (const ListedEntry& entry : entries) {
        if (!entry.isDirectory || entry.isSymbolicLink)
            continue;
        std::optional<BuildOutput> output;
        for (const BuildOutputRow* row : marked) {
            if (!matchesAny(entry.name, row->folders))
                continue;
            const Risk risk = riskOf(*row, entry.path);
            // The first matching row stands unless a later one asks for review. With build.gradle
            // and CMakeLists.txt side by side, a "build" without CMakeCache.txt is safe by the
            // Gradle row and review by the CMake row, so it ends as review with the CMake row's
            // note.
            if (!output || (risk == Risk::review && output->risk != Risk::review))
                output = BuildOutput{entry.path, entry.name, risk, row->note};
        }
        if (output)
            found.append(std::move(*output));
    }
    return found;
}

} // namespace Rules
