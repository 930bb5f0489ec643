#include "clean/item_location.h"

#include "core/guard.h"
#include "core/scan_context.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The base folder the normalised path lies below, or empty.
FilePath baseOf(const FilePath& path, const Core::ScanContext& context) {
    if (path.startsWith(context.home() + '/'))
        return context.home();
    for (const FilePath& root : Core::allowedRoots()) {
        if (path.startsWith(root + '/'))
            return root;
    }
    return {};
}

} // namespace

namespace {

// May a folder missing at `path` be made inside the open folder `parentFd`?
bool mayMakeFolder(int parentFd, const FilePath& path, const Core::ScanContext& context) {
    struct stat status {};
    return Core::liesInAllowedPlace(path, context) && ::fstat(parentFd, &status) == 0 &&
           status.st_uid == ::geteuid();
}

ItemLocation resolve(const FilePath& path, bool makeMissing, const Core::ScanContext& context) {
    ItemLocation location;
    location.path = Core::normalisedPath(path);
    location.base = baseOf(location.path, context);
    // A ".." left in the path steps back out of a symbolic link: where it leads is not what the
    // text says.
    if (location.base.isEmpty() || Core::holdsParentStep(location.path)) {
        location.status = ItemLocation::Status::outside;
        return location;
    }
    QList<QByteArray> steps = location.path.mid(location.base.size() + 1).split('/');
    location.name = steps.takeLast();

    // The base itself is trusted as it is: a home folder reached through a link is still home.
    constexpr int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd folder(::open(location.base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    int error = folder ? 0 : errno;
    FilePath reached = location.base;
    for (const QByteArray& step : steps) {
        if (!folder)
            break;
        reached += '/' + step;
        int next = ::openat(folder.get(), step.constData(), flags);
        error = next >= 0 ? 0 : errno;
        if (error == ENOENT && makeMissing && mayMakeFolder(folder.get(), reached, context)) {
            if (::mkdirat(folder.get(), step.constData(), 0777) == 0 || errno == EEXIST)
                next = ::openat(folder.get(), step.constData(), flags);
            error = next >= 0 ? 0 : errno;
        }
        folder.reset(next);
    }
    if (!folder) {
        location.error = error;
        switch (location.error) {
        case ELOOP:
        case ENOTDIR:
            location.status = ItemLocation::Status::redirected;
            break;
        case ENOENT:
            location.status = ItemLocation::Status::gone;
            break;
        default:
            location.status = ItemLocation::Status::failed;
        }
        return location;
    }
    location.parent = std::move(folder);
    location.status = ItemLocation::Status::found;
    return location;
}

} // namespace

ItemLocation locateItem(const FilePath& path, const Core::ScanContext& context) {
    return resolve(path, false, context);
}

ItemLocation locatePlaceFor(const FilePath& path, const Core::ScanContext& context) {
    return resolve(path, true, context);
}

FilePath pathOfDescriptor(int fd) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray buffer(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (length < buffer.size()) {
            buffer.truncate(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // A folder removed meanwhile reads " (deleted)"; no usable path then.
    if (!buffer.startsWith('/') || buffer.endsWith(" (deleted)"))
        return {};
    return buffer;
}
