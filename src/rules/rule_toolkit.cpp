#include "rules/rules.h"

#include "rules/rule_support.h"

#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "scan/mount_points.h"
#include "scan/unreadable_folders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

FilePath readHome() {
    FilePath path = qgetenv("HOME");
    if (path.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
            path = entry->pw_dir;
    }
    return trimmedPath(path);
}

// Collapses "//" and ".", drops a trailing "/", and resolves ".." against the component before
// it only when that component is a real folder: stepping back out of a symbolic link lands
// somewhere else than the text suggests, so such a ".." is kept and the caller refuses it.
FilePath standardised(const FilePath& path) {
    if (!path.startsWith('/'))
        return path;
    QList<QByteArray> parts;
    bool keptParent = false;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == ".." && !keptParent && !parts.isEmpty()) {
            const FilePath above = '/' + parts.join('/');
            struct stat st {};
            if (::lstat(above.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                parts.removeLast();
                continue;
            }
        }
        if (part == "..")
            keptParent = true;
        parts.append(part);
    }
    return '/' + parts.join('/');
}

// Is the folder the home, an allowed root or an existing protected location? Read afresh on each
// call: these folders come and go, and the home is a test's temporary folder.
bool isGuardedFolder(const struct stat& folder) {
    for (const FilePath& base : QList<FilePath>{homePath()} + allowedRoots()) {
        struct stat st {};
        if (::stat(base.constData(), &st) != 0)
            continue; // nothing protected can exist below it either
        if (st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
            return true;
        // The list names each folder before the ones inside it: below a missing one, skip.
        QByteArray missing;
        for (const QByteArray& location : guardedLocations()) {
            if (!missing.isEmpty() && location.startsWith(missing + '/'))
                continue;
            missing.clear();
            const FilePath path = base.endsWith('/') ? base + location : base + '/' + location;
            if (::stat(path.constData(), &st) != 0) {
                missing = location;
                continue;
            }
            if (st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace

const FilePath& home() {
    static const FilePath path = readHome();
    return path;
}

const FilePath& homePath() {
    return home();
}

FilePath inHome(const QByteArray& relative) {
    const FilePath& base = home();
    return base.endsWith('/') ? base + relative : base + '/' + relative;
}

const QList<FilePath>& allowedRoots() {
    static const QList<FilePath> roots{"/opt/homebrew/var", "/usr/local/var"};
    return roots;
}

const QList<QByteArray>& protectedLocations() {
    static const QList<QByteArray> locations{
        "Library",
        "Library/Caches",
        "Library/Logs",
        "Library/Developer",
        "Library/Developer/Xcode",
        "Library/Developer/Xcode/DerivedData",
        "Library/Developer/Xcode/iOS DeviceSupport",
        "Library/Developer/CoreSimulator",
        "Library/Application Support",
        "Library/Preferences",
        "Library/Mobile Documents",
        "Library/Containers",
        "Library/Group Containers",
        "Library/Keychains",
        "Library/Mail",
        "Library/Messages",
        "Library/CloudStorage",
        "Documents",
        "Desktop",
        "Downloads",
        "Pictures",
        "Movies",
        "Music",
    };
    return locations;
}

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

bool isSafeToClean(const FilePath& path) {
    const FilePath standard = standardised(path);
    if (!standard.startsWith('/') || standard.contains("/../") || standard.endsWith("/.."))
        return false;

    qsizetype baseLength = -1;
    for (const FilePath& base : QList<FilePath>{homePath()} + allowedRoots()) {
        // A home that could not be determined must not make the whole disk its inside.
        if (!base.startsWith('/') || base.size() < 2)
            continue;
        if (standard.startsWith(base + '/')) {
            baseLength = base.size();
            break;
        }
    }
    if (baseLength < 0)
        return false;

    const QByteArray rest = standard.mid(baseLength + 1);
    if (!rest.contains('/') || guardedLocations().contains(rest))
        return false;

    struct stat st {};
    std::uint64_t mount = 0;
    if (MountPoints::statEntry(AT_FDCWD, standard.constData(), 0, st, mount) != 0 ||
        st.st_uid != ::geteuid())
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    // A bind mount shows the home, or a protected folder, under a name the checks above accept.
    // A folder can only appear under a second name through a second mount, so one that lies on
    // its base folder's own mount is itself; only the others are compared (a few dozen stats,
    // too many to pay for every folder of a large clean).
    struct statx base {};
    if (::statx(AT_FDCWD, standard.left(baseLength).constData(), 0, STATX_MNT_ID, &base) == 0 &&
        (base.stx_mask & STATX_MNT_ID) && base.stx_mnt_id == mount)
        return true;
    return !isGuardedFolder(st);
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
