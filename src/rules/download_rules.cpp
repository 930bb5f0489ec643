#include "rules/rules.h"

#include "rules/fixed_locations.h"
#include "rules/log_folders.h"
#include "rules/package_installers.h"
#include "rules/platform_folders.h"
#include "rules/property_list.h"
#include "rules/rule_support.h"
#include "scan/disk_sizer.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

const QSet<QByteArray> installerImageExtensions{"dmg", "pkg", "mpkg", "iso", "xip"};
constexpr int zipLinesExamined = 400;

std::optional<QString> installerNote(const ListedEntry& entry, const QString& zipTool) {
    const QByteArray extension = pathExtension(entry.name).toLower();
    if (installerImageExtensions.contains(extension))
        return QStringLiteral("Installer image — download again if you ever need it");
    if (extension == "zip" && zipContainsApp(entry.path, zipTool))
        return QStringLiteral("Zipped app — the app itself is probably in /Applications");
    return std::nullopt;
}

} // namespace

bool zipContainsApp(const FilePath& archive, const QString& tool) {
    // The listing tool would wait forever on a pipe named like an archive.
    struct stat st {};
    if (::stat(archive.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::optional<ToolResult> listing;
    const QString text = QFile::decodeName(archive);
    if (QFile::encodeName(text) == archive) {
        listing = runTool(tool, {QStringLiteral("-1"), text});
    } else {
        const int fd = ::open(archive.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        listing = runToolSharingFile(
            tool, {QStringLiteral("-1"), QStringLiteral("/dev/fd/%1").arg(fd)}, fd);
        ::close(fd);
    }
    if (!listing)
        return false;

    int examined = 0;
    for (QStringView line : QStringView(listing->output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.contains(u".app/Contents/"))
            return true;
        if (++examined == zipLinesExamined)
            break;
    }
    return false;
}

QList<ScanItem> installerItems() {
    return installerItems(QString::fromLatin1(zipListingTool));
}

QList<ScanItem> installerItems(const QString& zipTool) {
    InstallerTools tools;
    tools.zipListing = zipTool;
    return installerItems(tools);
}

QList<ScanItem> installerItems(const InstallerTools& tools) {
    QList<ScanItem> found;
    for (const ListedEntry& entry : listFolder(userFolder(UserFolder::downloads))) {
        std::optional<Classification> kind = packageInstaller(entry, tools);
        if (!kind) {
            if (const std::optional<QString> note = installerNote(entry, tools.zipListing))
                kind = Classification{Risk::safe, *note};
        }
        if (!kind)
            continue;
        const qint64 bytes = DiskSizer::measure(entry.path).bytes;
        if (bytes < MiB)
            continue;
        ScanItem item;
        item.url = entry.path;
        item.displayName = QString::fromUtf8(entry.name);
        item.size = bytes;
        item.modified = modificationDate(entry.path);
        item.category = CleanupCategory::installers;
        item.risk = kind->risk;
        item.note = kind->note;
        found.append(std::move(item));
    }
    return found;
}

QList<ScanItem> logItems() {
    QList<FilePath> roots{inHome(Locations::homeLogFolder)};
    for (const char* root : Locations::packageManagerLogFolders)
        roots.append(root);

    QList<ScanItem> found;
    for (const FilePath& root : roots) {
        if (!folderExists(root))
            continue;
        // The package manager's log folders hold logs under any name; elsewhere the name says.
        const bool anyName = root.contains("/log");
        DiskSizer::largeFiles(root, {}, 50 * MiB, anyName, found);
    }
    appendLogFolderItems(found);
    return found;
}

QList<ScanItem> backupItems() {
    return topLevelItems(
        inHome(Locations::deviceBackupFolder), CleanupCategory::backups, 10 * MiB,
        [](const FilePath& backup) {
            const QString device = propertyListFileString(backup + "/Info.plist", "Device Name")
                                       .value_or(QStringLiteral("Device backup"));
            return Classification{
                Risk::review,
                device + QStringLiteral(" — make sure you have a newer backup (or iCloud) first")};
        });
}

} // namespace Rules
