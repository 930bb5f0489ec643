#include "rules/rule_toolkit.h"

#include "rules/rule_support.h"

#include "core/folder_listing.h"
#include "core/mount_points.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "scan/unreadable_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

QList<ScanItem> topLevelItems(const FilePath& folder, CleanupCategory category, qint64 minimumBytes,
                              const Classifier& classify) {
    QList<ScanItem> found;
    for (const ListedEntry& child : listFolder(folder)) {
        if (isCancelled())
            break;
        if (child.name == ".DS_Store")
            continue;
        const std::optional<Classification> classification = classify(child.path);
        if (!classification)
            continue;
        const DiskSizer::Measurement size = DiskSizer::measure(child.path);
        if (size.bytes < minimumBytes)
            continue;
        ScanItem item;
        item.url = child.path;
        item.displayName = QString::fromUtf8(child.name);
        item.size = size.bytes;
        item.links = size.links;
        item.modified = size.newest ? size.newest : modificationDate(child.path);
        item.category = category;
        item.risk = classification->risk;
        item.note = classification->note;
        found.append(std::move(item));
    }
    return found;
}

std::optional<Timestamp> modificationDate(const FilePath& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return static_cast<Timestamp>(st.st_mtim.tv_sec);
}

QList<ListedEntry> listFolder(const FilePath& folder) {
    if (isCancelled())
        return {};
    // A folder of many thousand entries (Downloads, a cache) takes a while to list; an aborted
    // scan does not wait for the rest, which nobody will look at.
    FolderListing listing({.stop = isCancelled});
    // A link at the last step is followed, as opendir does: the rules name fixed folders, and
    // a folder such as Downloads kept elsewhere behind a link is still the user's.
    if (const int error = listing.read(folder, LastLink::follow)) {
        if (isReadRefusal(error))
            noteUnreadableFolder(folder);
        return {};
    }
    return listedEntries(listing, folder);
}

QList<ListedEntry> listedEntries(const FolderListing& listing, const FilePath& folder) {
    const FilePath prefix = folder.endsWith('/') ? folder : folder + '/';
    QList<ListedEntry> entries;
    entries.reserve(listing.size());
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const QByteArray name = listing.name(i);
        entries.append({prefix + name, name, listing.isDirectory(i), listing.isLink(i)});
    }
    return entries;
}

bool folderExists(const FilePath& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace Rules
