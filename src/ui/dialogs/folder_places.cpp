/*
 * Lists drives, folders and files afresh on each call and creates folders. For the drives, mounted
 * volumes are filtered, marked as removable or not, joined by one entry for the home folder, and
 * sorted. Paths are held in the file system's encoding and converted with QFile's encodeName and
 * decodeName wherever Qt's classes need or return a QString.
 */
#include "ui/dialogs/folder_places.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// File systems of the kernel and of packaging, never a place for the user's projects.
bool isSystemMount(const QStorageInfo& volume) {
    static const QList<QByteArray> systemTypes = {
        "proc",       "sysfs",    "devtmpfs", "devpts",  "cgroup",      "cgroup2",
        "securityfs", "debugfs",  "tracefs",  "mqueue",  "hugetlbfs",   "autofs",
        "fusectl",    "configfs", "bpf",      "pstore",  "binfmt_misc", "efivarfs",
        "ramfs",      "nsfs",     "squashfs", "overlay", "fuse.portal", "fuse.gvfsd-fuse"};
    if (systemTypes.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    // Has to precede the prefix test: "/run/media/x/disk" also lies under "/run" and would be
    // dropped as a system mount.
    if (root.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib"}) {
        const QLatin1String start(prefix);
        // Comparing with the slash added matches whole folder names: "/dev/shm" falls under
        // "/dev", "/devel" does not.
        if (root == start || root.startsWith(start + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The mount point decides first; elsewhere the kernel's flag for the block device does, and a
// source outside "/dev/", such as a network share, counts as fixed.
bool isRemovable(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
        return true;
    const QByteArray device = volume.device();
    if (!device.startsWith("/dev/"))
        return false;
    // A partition's flag lies with its disk, one folder up.
    const QString block = QStringLiteral("/sys/class/block/") + QFile::decodeName(device.mid(5));
    // The first flag file that opens decides. The disk "/dev/sdb" has its own; the partition
    // "/dev/sdb1" has none, and as its entry is a link into the disk's folder, ".." leads to the
    // flag of sdb.
    for (const QString& flag :
         {block + QStringLiteral("/removable"), block + QStringLiteral("/../removable")}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

} // namespace

namespace FolderPlaces {

void order(QList<Drive>& drives) {
    // Home is tested first, so it ranks last even if it were also marked removable.
    const auto rank = [](const Drive& drive) { return drive.home ? 2 : drive.removable ? 0 : 1; };
    std::stable_sort(drives.begin(), drives.end(), [&](const Drive& a, const Drive& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.name.localeAwareCompare(b.name) < 0;
    });
}

QList<Drive> drives(const FilePath& home) {
    // The mount point that holds the home folder, such as "/home" or "/"; the loop skips that
    // volume because it is added afterwards as Home.
    const QString homeRoot = QStorageInfo(QFile::decodeName(home)).rootPath();
    QList<Drive> found;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        if (volume.rootPath() == homeRoot || isSystemMount(volume))
            continue;
        const FilePath root = QFile::encodeName(volume.rootPath());
        QString name = volume.name();
        // A volume without a label goes by the last folder of its mount point, "data" for
        // "/mnt/data"; the root has no such part and shows as a slash.
        if (name.isEmpty())
            name = root == "/" ? QStringLiteral("/") : QFile::decodeName(lastComponent(root));
        found.append({name, root, isRemovable(volume), false, volume.bytesAvailable()});
    }
    found.append({QStringLiteral("Home"), home, false, true,
                  QStorageInfo(QFile::decodeName(home)).bytesAvailable()});
    order(found);
    return found;
}

QList<FilePath> subfolders(const FilePath& folder) {
    QList<FilePath> names;
    QDir dir(QFile::decodeName(folder));
    // Links to folders are listed too, as NoSymLinks is not set. A folder that cannot be read
    // gives an empty list, just like one without subfolders.
    const QStringList entries =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
    // The root already ends in a slash; adding another would make its children start with "//".
    const FilePath base = folder.endsWith('/') ? folder : folder + '/';
    for (const QString& entry : entries)
        names.append(base + QFile::encodeName(entry));
    return names;
}

QList<std::pair<FilePath, qint64>> files(const FilePath& folder) {
    QList<std::pair<FilePath, qint64>> found;
    QDir dir(QFile::decodeName(folder));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
    // For a link to a file, the size is that of its target.
    for (const QFileInfo& entry : entries)
        found.append({QFile::encodeName(entry.absoluteFilePath()), entry.size()});
    return found;
}

// Spaces around the name are dropped before the checks. A slash is refused because the name would
// then point into another folder, while mkdir makes a single level.
QString makeFolder(const FilePath& folder, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..") ||
        trimmed.contains(QLatin1Char('/')))
        return QStringLiteral("A folder name cannot be empty, \u201c.\u201d, \u201c..\u201d or "
                              "hold a slash.");
    const FilePath base = folder.endsWith('/') ? folder : folder + '/';
    const FilePath path = base + QFile::encodeName(trimmed);
    // The umask narrows these permissions. An existing entry of that name makes mkdir fail, so the
    // caller gets the system's error text and nothing is replaced.
    if (::mkdir(path.constData(), 0777) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace FolderPlaces
