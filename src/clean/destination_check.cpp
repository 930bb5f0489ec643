/*
 * Two tests run in turn: the paths the kernel reports are compared as text, and if that finds no
 * match, a climb from the destination to the root compares each folder's device and inode with the
 * item's.
 */
#include "clean/destination_check.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool liesInsideItem(int folderFd, const ItemLocation& location) {
    struct stat item {};
    if (::fstatat(location.parent.get(), location.name.constData(), &item, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        !S_ISDIR(item.st_mode))
        return false; // only a folder has an inside

    const FilePath folder = pathOfDescriptor(location.parent.get());
    const FilePath destination = pathOfDescriptor(folderFd);
    if (!folder.isEmpty() && !destination.isEmpty()) {
        // The closing slash on both sides keeps whole names apart: for item /a/b, the destinations
        // /a/b and /a/b/c match, but /a/bc does not.
        const FilePath itemPath =
            (folder.endsWith('/') ? folder : folder + '/') + location.name + '/';
        if ((destination + '/').startsWith(itemPath))
            return true;
    }

    // Up from the destination through "..", which also climbs out of mounts, to the root.
    UniqueFd current(::openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    while (current && ::fstat(current.get(), &status) == 0) {
        if (sameFile(status, item))
            return true;
        UniqueFd above(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat aboveStatus {};
        // The root's ".." is the root itself, so an unchanged identity ends the climb.
        if (!above || ::fstat(above.get(), &aboveStatus) != 0 || sameFile(aboveStatus, status))
            break;
        current = std::move(above);
    }
    return false;
}
