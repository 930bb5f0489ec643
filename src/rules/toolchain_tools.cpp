/*
 * Holds the steps that the separate tools share: finding a tool's folder, listing the versions in
 * it, matching a path or a version word to them, and turning unused ones into items.
 * versionFolders() gives the candidates; unusedVersionItems() takes such a list with the names in
 * use and measures the rest through appendToolchainItem(). No state is kept between calls.
 */
#include "rules/toolchain_tools.h"

#include "core/scan_context.h"
#include "rules/project_survey.h"
#include "rules/rule_toolkit.h"
#include "rules/small_file.h"
#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <sys/stat.h>

namespace Rules::Toolchains {

namespace {

// Is every folder from the home down to this one a real folder? A clean never follows a link
// on its way to an item, so what lies beyond one is not offered at all.
bool reachedWithoutLinks(const Core::ScanContext& context, const FilePath& folder) {
    const std::optional<QByteArray> relative = context.relativeToHome(folder);
    if (!relative)
        return false; // the guard refuses all of it: not worth measuring
    // The home itself may be a link; only the parts below it are checked. For ".nvm/versions" that
    // is first ".nvm", then "versions" inside it. lstat does not follow a link in the last part,
    // so a linked folder fails S_ISDIR just as a file does.
    FilePath path = context.home();
    for (const QByteArray& part : relative->split('/')) {
        path += '/' + part;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

} // namespace

FilePath toolFolder(const Core::ScanContext& context, const char* variable,
                    const QByteArray& usual) {
    const QByteArray value = context.variable(variable);
    return value.startsWith('/') ? trimmedPath(value) : context.inHome(usual);
}

QList<ListedEntry> versionFolders(const Core::ScanContext& context, const FilePath& folder) {
    if (!reachedWithoutLinks(context, folder))
        return {};
    QList<ListedEntry> versions = listFolder(folder);
    // A link is the user's own arrangement (a linked toolchain, a virtualenv's name), never an
    // installed version.
    versions.removeIf(
        [](const ListedEntry& entry) { return !entry.isDirectory || entry.isSymbolicLink; });
    return versions;
}

ScanItem toolchainItem(const FilePath& path, const QString& displayName, const QString& reinstall,
                       const DiskSizer::Measurement& size) {
    ScanItem item;
    item.url = path;
    item.displayName = displayName;
    item.size = size.bytes;
    item.links = size.links;
    // Without a newest time from the measurement, the folder's own modification date stands in.
    item.modified = size.newest ? size.newest : modificationDate(path);
    item.category = CleanupCategory::toolchains;
    item.risk = Risk::review;
    item.note = QStringLiteral("Not used by any project found — reinstall with ") + reinstall +
                QStringLiteral(" if needed");
    return item;
}

void appendToolchainItem(QList<ScanItem>& into, const FilePath& path, const QString& displayName,
                         const QString& reinstall) {
    const DiskSizer::Measurement size = DiskSizer::measure(path);
    if (size.bytes >= toolchainMinimum)
        into.append(toolchainItem(path, displayName, reinstall, size));
}

QList<ScanItem> unusedVersionItems(const QList<ListedEntry>& versions,
                                   const QSet<QByteArray>& inUse, const char* tool,
                                   const char* install) {
    QList<ScanItem> found;
    for (const ListedEntry& version : versions) {
        if (isCancelled())
            break;
        // Names are compared whole, so inUse must hold folder names as listed: "3.11" would not
        // keep "3.11.7".
        if (inUse.contains(version.name))
            continue;
        const QString name = nameText(version.name);
        appendToolchainItem(found, version.path, QString::fromLatin1(tool) + ' ' + name,
                            QString::fromLatin1(install) + ' ' + name);
    }
    return found;
}

std::optional<QList<ListedEntry>> listedIfReadable(const FilePath& folder) {
    QList<ListedEntry> entries;
    // When a folder could not be read, the list is dropped rather than returned short, so empty
    // and nothing stay distinct.
    if (!readsEveryFolder([&] { entries = listFolder(folder); }))
        return std::nullopt;
    return entries;
}

QList<QByteArray> versionsHolding(const FilePath& path, const FilePath& versions) {
    // The added slash keeps "/x/versions-old/a" from counting as inside "/x/versions". For
    // "/x/versions/3.11.7/bin" the rest is "3.11.7/bin" and the name "3.11.7"; the versions folder
    // itself gives none.
    const auto firstPart = [](const FilePath& inside, const FilePath& folder) -> QByteArray {
        if (!inside.startsWith(folder + '/'))
            return {};
        const QByteArray name = inside.mid(folder.size() + 1).split('/').front();
        return name == "." || name == ".." ? QByteArray() : name;
    };
    QList<QByteArray> names;
    const FilePath written = trimmedPath(path);
    if (const QByteArray name = firstPart(written, versions); !name.isEmpty())
        names.append(name);
    // If "3.11" is a link to "3.11.7" beside it, both names are returned. A path without links
    // gives the same name twice. When either path cannot be resolved, only the written name is
    // left.
    const std::optional<FilePath> real = realPath(written);
    const std::optional<FilePath> realVersions = realPath(versions);
    if (real && realVersions) {
        if (const QByteArray name = firstPart(*real, *realVersions); !name.isEmpty())
            names.append(name);
    }
    return names;
}

VersionWord kindOfVersionWord(const QByteArray& word) {
    if (word == "system" || word.startsWith("ref:"))
        return VersionWord::nothing;
    if (word.startsWith("path:"))
        return VersionWord::path;
    if (word == "latest" || word.startsWith("latest:") || word.startsWith("lts") ||
        word.startsWith("prefix:") || word.startsWith("sub-"))
        return VersionWord::unknown;
    return VersionWord::name;
}

} // namespace Rules::Toolchains
