/*
 * Offers the entries of the covered trash folders for review, with their size, original path and
 * time of deletion. trashItems() pairs each entry with its info file by name, and readInfo()
 * parses that file. When it yields nothing, the entry is still offered, under its own name and
 * with its modification date.
 */
#include "rules/abbreviated_date.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "rules/small_file.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include "core/trash_folders.h"

#include <QDateTime>

namespace Rules {

namespace {

struct TrashInfo {
    FilePath original; // absolute
    Timestamp deleted = 0;
};

// The info file of an entry, read as the freedesktop.org Trash format lays it out: a "[Trash Info]"
// group with Path (percent-encoded; relative to the top folder in a top-directory trash) and
// DeletionDate (local time, YYYY-MM-DDThh:mm:ss). Nothing when it is missing or not valid.
std::optional<TrashInfo> readInfo(const FilePath& infoPath, const FilePath& top) {
    const SmallFile file = readSmallFile(infoPath);
    if (file.state != SmallFile::State::read)
        return std::nullopt;
    bool inGroup = false;
    QByteArray path;
    QByteArray date;
    for (const QByteArray& rawLine : file.text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (!inGroup)
            continue;
        // The first value that is not empty counts; 5 and 13 are the lengths of the two prefixes.
        // Path alone is percent-decoded: "Path=/a%20b" gives "/a b".
        if (line.startsWith("Path=") && path.isEmpty())
            path = QByteArray::fromPercentEncoding(line.mid(5));
        else if (line.startsWith("DeletionDate=") && date.isEmpty())
            date = line.mid(13);
    }
    // With no offset in the text, Qt reads the date as local time. An empty or malformed one is
    // not valid and rejects the whole info file.
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(date), Qt::ISODate);
    // Decoding "%00" yields a null byte, which no path can hold.
    if (path.isEmpty() || path.contains('\0') || !deleted.isValid())
        return std::nullopt;
    if (!path.startsWith('/')) {
        if (top.isEmpty())
            return std::nullopt; // the home trash records absolute paths only
        // With the top at "/media/usb", "docs/a.txt" becomes "/media/usb/docs/a.txt"; the root
        // needs its own case, or the result would begin with two slashes.
        path = top == "/" ? '/' + path : top + '/' + path;
    }
    return TrashInfo{path, deleted.toSecsSinceEpoch()};
}

} // namespace

QList<ScanItem> trashItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    for (const Core::TrashFolder& trash : Core::coveredTrashFolders(context)) {
        for (const ListedEntry& entry : listFolder(trash.folder + "/files")) {
            if (isCancelled())
                return found;
            const DiskSizer::Measurement size = DiskSizer::measure(entry.path);
            ScanItem item;
            // The item points at the entry inside the trash; the original path is used for display
            // alone, as something else may lie there by now.
            item.url = entry.path;
            item.size = size.bytes;
            item.links = size.links;
            item.category = CleanupCategory::trash;
            item.risk = Risk::review;
            const std::optional<TrashInfo> info =
                readInfo(trash.folder + "/info/" + entry.name + ".trashinfo", trash.top);
            if (info) {
                item.displayName = displayText(info->original);
                item.modified = info->deleted;
                item.note = QStringLiteral("In the Trash since ") + abbreviatedDate(info->deleted) +
                            QStringLiteral(" — deleting it here cannot be undone");
            } else {
                item.displayName = displayText(entry.name);
                item.modified = modificationDate(entry.path);
                item.note = QStringLiteral("Its Trash information is missing or not valid — "
                                           "where it came from is unknown");
            }
            found.append(std::move(item));
        }
    }
    return found;
}

} // namespace Rules
