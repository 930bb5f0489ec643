#include "rules/rules.h"

#include "core/byte_text.h"
#include "core/property_list.h"
#include "core/scan_context.h"
#include "rules/fixed_locations.h"
#include "rules/log_folders.h"
#include "rules/package_installers.h"
#include "rules/rule_support.h"
#include "scan/disk_sizer.h"
#include "tools/tool_run.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

// Disk images are single files; installer packages may also be bundles (folders).
const QSet<QByteArray> diskImageExtensions{"dmg", "iso", "xip"};
const QSet<QByteArray> packageExtensions{"pkg", "mpkg"};
constexpr int zipLinesExamined = 400;

enum class Candidate { none, installerImage, zipArchive };

// What the entry could be from its name and its own status (links never followed), before
// anything is measured or listed.
Candidate candidateKind(const ListedEntry& entry) {
    const QByteArray extension = pathExtension(entry.name).toLower();
    const bool image = diskImageExtensions.contains(extension);
    const bool package = packageExtensions.contains(extension);
    const bool zip = extension == "zip";
    struct stat st {};
    if (!(image || package || zip) || ::lstat(entry.path.constData(), &st) != 0)
        return Candidate::none;
    const bool file = S_ISREG(st.st_mode);
    if ((image && file) || (package && (file || S_ISDIR(st.st_mode))))
        return Candidate::installerImage;
    return zip && file ? Candidate::zipArchive : Candidate::none;
}

// A download of the last week is probably still to be opened or installed: it is kept for the
// user to decide. Dated by the file itself, as its row shows it.
std::optional<QString> recentDownloadNote(std::optional<Timestamp> modified, Timestamp now) {
    constexpr qint64 day = 86'400;
    constexpr qint64 recentFor = 7 * day;
    if (!modified || now - *modified >= recentFor)
        return std::nullopt;
    const qint64 days = std::max<qint64>(0, (now - *modified) / day);
    const QString when = days == 0
                             ? QStringLiteral("today")
                             : countedNoun(days, QStringLiteral("day")) + QStringLiteral(" ago");
    return QStringLiteral("Downloaded ") + when +
           QStringLiteral(" — keep it until you have used it");
}

// A log with a second name shares its data with a file that may live anywhere, outside the home
// included: removing this name frees nothing and the other name may still be needed.
bool isSoleNameOfFile(const FilePath& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

} // namespace

bool zipContainsApp(const Core::ScanContext& context, const FilePath& archive,
                    const QString& tool) {
    // The listing tool would wait forever on a pipe named like an archive.
    struct stat st {};
    if (::stat(archive.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::optional<Tools::ToolResult> listing;
    const QString text = QFile::decodeName(archive);
    if (QFile::encodeName(text) == archive) {
        listing = Tools::runTool(context, tool, {QStringLiteral("-1"), text});
    } else {
        const int fd = ::open(archive.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        listing = Tools::runToolSharingFile(
            context, tool, {QStringLiteral("-1"), QStringLiteral("/dev/fd/%1").arg(fd)}, fd);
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

QList<ScanItem> installerItems(const Core::ScanContext& context) {
    return installerItems(context, QDateTime::currentSecsSinceEpoch());
}

QList<ScanItem> installerItems(const Core::ScanContext& context, Timestamp now) {
    const Core::OutsideTools& tools = context.tools();
    QList<ScanItem> found;
    for (const ListedEntry& entry : listFolder(context.userFolder(Core::UserFolder::downloads))) {
        std::optional<Classification> kind = packageInstaller(entry, context);
        const Candidate candidate = kind ? Candidate::none : candidateKind(entry);
        if (!kind && candidate == Candidate::none)
            continue;
        // Measuring is one status read for a file; listing an archive starts a process, so
        // it waits until the size has qualified.
        const DiskSizer::Measurement size = DiskSizer::measure(entry.path);
        const qint64 bytes = size.bytes;
        if (bytes < MiB)
            continue;
        if (candidate == Candidate::zipArchive &&
            !zipContainsApp(context, entry.path, tools.zipListing))
            continue;
        ScanItem item;
        item.url = entry.path;
        item.displayName = QString::fromUtf8(entry.name);
        item.size = bytes;
        item.links = size.links;
        item.modified = modificationDate(entry.path);
        item.category = CleanupCategory::installers;
        if (!kind)
            kind = Classification{
                Risk::safe,
                candidate == Candidate::zipArchive
                    ? QStringLiteral("Zipped app — the app itself is probably in /Applications")
                    : QStringLiteral("Installer image — download again if you ever need it")};
        item.risk = kind->risk;
        item.note = kind->note;
        if (const std::optional<QString> recent = recentDownloadNote(item.modified, now)) {
            item.risk = Risk::review;
            item.note = recent;
        }
        found.append(std::move(item));
    }
    return found;
}

QList<ScanItem> logItems(const Core::ScanContext& context) {
    QList<FilePath> roots{context.inHome(Locations::homeLogFolder)};
    for (const char* root : Locations::packageManagerLogFolders)
        roots.append(root);

    QList<ScanItem> found;
    for (const FilePath& root : roots) {
        if (!folderExists(root))
            continue;
        // The package manager's log folders hold logs under any name; elsewhere the name says.
        const DiskSizer::LogNames names =
            root.contains("/log") ? DiskSizer::LogNames::any : DiskSizer::LogNames::containing;
        DiskSizer::largeFiles(root, {}, context.settings().largeLogBytes(), names, found);
    }
    appendLogFolderItems(context, found);
    found.removeIf([](const ScanItem& item) { return !isSoleNameOfFile(item.url); });
    return found;
}

QList<ScanItem> backupItems(const Core::ScanContext& context) {
    return topLevelItems(
        context.inHome(Locations::deviceBackupFolder), CleanupCategory::backups, 10 * MiB,
        [](const FilePath& backup) {
            const QString device =
                Core::propertyListFileString(backup + "/Info.plist", "Device Name")
                    .value_or(QStringLiteral("Device backup"));
            return Classification{
                Risk::review,
                device + QStringLiteral(" — make sure you have a newer backup (or iCloud) first")};
        });
}

} // namespace Rules
