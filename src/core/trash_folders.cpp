/*
 * Finds trash folders by probing the file system: the home trash is looked at first, then each
 * mount point below the resolved home. A folder counts when lstat shows a directory owned by the
 * effective user, so a symbolic link in its place drops out. Nothing is created or remembered, so
 * a second call probes again.
 */
#include "core/trash_folders.h"

#include "core/mount_points.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

bool isOwnRealFolder(const FilePath& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

FilePath realPathOf(const FilePath& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return {};
    FilePath answer(real);
    // With a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free.
    std::free(real);
    return answer;
}

} // namespace

FilePath homeTrashFolder(const ScanContext& context) {
    return joinedPath(trimmedPath(context.folders().data), "Trash");
}

std::optional<FilePath> existingTopTrash(const FilePath& top) {
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid()));
    const FilePath shared = joinedPath(top, ".Trash");
    struct stat status {};
    // For uid 1000 and top /mnt/x, /mnt/x/.Trash/1000 wins if all these tests pass; if one fails,
    // /mnt/x/.Trash-1000 is tried.
    if (::lstat(shared.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX) && isOwnRealFolder(joinedPath(shared, uid)))
        return joinedPath(shared, uid);
    const FilePath own = joinedPath(top, ".Trash-" + uid);
    if (isOwnRealFolder(own))
        return own;
    return std::nullopt;
}

QList<TrashFolder> coveredTrashFolders(const ScanContext& context) {
    QList<TrashFolder> folders;
    const FilePath home = homeTrashFolder(context);
    if (isOwnRealFolder(home))
        folders.append({home, {}});
    // The mount table lists real paths; the items are named below the home as it is written.
    const FilePath realHome = realPathOf(context.home());
    if (realHome.isEmpty() || realHome == "/")
        return folders;
    for (const FilePath& point : MountPoints::below(realHome)) {
        // With home /home/a resolving to /data/a, the mount /data/a/usb leaves "/usb" and gives
        // /home/a/usb.
        const FilePath top = context.home() + point.mid(realHome.size());
        if (const std::optional<FilePath> trash = existingTopTrash(top)) {
            if (*trash != home)
                folders.append({*trash, top});
        }
    }
    return folders;
}

} // namespace Core
