#include "clean/held_mounts.h"

#include "core/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>

bool holdsMountPoint(const ItemLocation& location, const struct statx& status) {
    const int parentFd = location.parent.get();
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
