/*
 * Names the volume under a path in two steps: the path is reduced to a device number, then that
 * number is looked up among the nodes in /dev/disk/by-uuid, with the number itself as the fallback
 * name.
 */
#include "clean/volume_id.h"

#include "core/folder_listing.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::optional<dev_t> deviceOf(const FilePath& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0)
        return status.st_dev;
    FilePath ancestor = path;
    // Goes by the errno of the last failed lstat or stat, so nothing that sets errno may come
    // between. For /a/b/c with just /a present it tries /a/b, then /a, and takes that device.
    while (errno == ENOENT || errno == ENOTDIR) {
        const qsizetype slash = ancestor.lastIndexOf('/');
        if (slash < 0 || ancestor == "/")
            return std::nullopt;
        ancestor = slash == 0 ? FilePath("/") : ancestor.left(slash);
        if (::stat(ancestor.constData(), &status) == 0)
            return status.st_dev;
    }
    return std::nullopt;
}

std::optional<QString> uuidOf(dev_t device) {
    static const char folder[] = "/dev/disk/by-uuid";
    FolderListing listing;
    if (listing.read(folder, LastLink::follow) != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const QByteArray name = listing.name(i);
        if (name.startsWith('.'))
            continue;
        const QByteArray node = QByteArray(folder) + '/' + name;
        struct stat status {};
        // stat follows an entry that is a link to its device node; st_rdev is the device the node
        // stands for, while st_dev would be the file system holding the node.
        if (::stat(node.constData(), &status) == 0 && S_ISBLK(status.st_mode) &&
            status.st_rdev == device)
            return QString::fromLocal8Bit(name);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> volumeIdentifierOf(const FilePath& path) {
    if (!path.startsWith('/'))
        return std::nullopt;
    const std::optional<dev_t> device = deviceOf(trimmedPath(path));
    if (!device)
        return std::nullopt;
    if (std::optional<QString> uuid = uuidOf(*device))
        return uuid;
    return QStringLiteral("dev:%1:%2").arg(major(*device)).arg(minor(*device));
}
