#include "clean/held_mounts.h"

#include "scan/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>

bool holdsMountPoint(const ItemLocation& location) {
    const int parentFd = location.parent.get();
    if (MountPoints::isMountRoot(parentFd, location.name.constData()))
        return true;
    struct stat status {};
    if (::fstatat(parentFd, location.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode))
        return false; // only a folder has an inside to mount on
    // The mount table lists real paths; the path of the scan may run through a link.
    FilePath folder = pathOfDescriptor(parentFd);
    if (folder.isEmpty()) {
        const qsizetype slash = location.path.lastIndexOf('/');
        folder = location.path.left(slash);
    }
    if (!folder.endsWith('/'))
        folder += '/';
    return MountPoints::anyAtOrBelow(folder + location.name);
}
