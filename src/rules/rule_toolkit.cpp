#include "rules/rules.h"

#include "rules/rule_support.h"

#include "core/mount_points.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "scan/unreadable_folders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {} // namespace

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
    QList<ListedEntry> entries;
    if (isCancelled())
        return entries;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        if (isReadRefusal(errno))
            noteUnreadableFolder(folder);
        return entries;
    }
    const FilePath prefix = folder.endsWith('/') ? folder : folder + '/';
    // A folder of many thousand entries (Downloads, a cache) takes a while to list; an aborted
    // scan does not wait for the rest, which nobody will look at.
    for (quint64 count = 1; const dirent* entry = ::readdir(dir); ++count) {
        if (count % 256 == 0 && isCancelled())
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        ListedEntry listed;
        listed.path = prefix + name;
        listed.name = name;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        listed.isDirectory = type == DT_DIR;
        listed.isSymbolicLink = type == DT_LNK;
        entries.append(std::move(listed));
    }
    ::closedir(dir);
    return entries;
}

bool folderExists(const FilePath& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace Rules
