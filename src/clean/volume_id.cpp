#include "clean/volume_id.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::optional<dev_t> deviceOf(const FilePath& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0)
        return status.st_dev;
    FilePath ancestor = path;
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
    DIR* listing = ::opendir(folder);
    if (!listing)
        return std::nullopt;
    std::optional<QString> found;
    while (const struct dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray node = QByteArray(folder) + '/' + entry->d_name;
        struct stat status {};
        if (::stat(node.constData(), &status) == 0 && S_ISBLK(status.st_mode) &&
            status.st_rdev == device) {
            found = QString::fromLocal8Bit(entry->d_name);
            break;
        }
    }
    ::closedir(listing);
    return found;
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
