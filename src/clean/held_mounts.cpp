#include "clean/held_mounts.h"

#include "scan/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>

bool holdsMountPoint(const ItemLocation& location) {
    const int parentFd = location.parent.get();
    struct statx status;
    if (::statx(parentFd, location.name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0)
        return false; // gone: the action itself will say so
    if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        if (status.stx_attributes & STATX_ATTR_MOUNT_ROOT)
            return true;
    } else if (MountPoints::isMountRoot(parentFd, location.name.constData())) {
        return true;
    }
    if (!S_ISDIR(status.stx_mode))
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
