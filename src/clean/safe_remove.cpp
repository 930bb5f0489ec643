#include "clean/safe_remove.h"

#include "clean/dir_stack.h"
#include "core/mount_points.h"
#include "core/unique_fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isUnlinkedOrGone(int fd, const char* name) {
    return ::unlinkat(fd, name, 0) == 0 || errno == ENOENT;
}

// What removing a folder's entries needs of it.
constexpr mode_t removalAccess = S_IRUSR | S_IWUSR | S_IXUSR;

} // namespace

bool grantOwnerAccess(int parentFd, const QByteArray& name, unsigned bits) {
    // Looked at and changed through one descriptor that does not follow a link, so what is
    // checked is what changes.
    const UniqueFd fd(
        ::openat(parentFd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    std::uint64_t mountId = 0;
    if (!fd || MountPoints::statEntry(fd.get(), "", AT_EMPTY_PATH, status, mountId) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        MountPoints::mountIdOf(parentFd) != mountId)
        return false;
    if ((status.st_mode & bits) == bits)
        return true;
    // fchmod refuses a path-only descriptor; its /proc link names exactly that folder.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
    return ::chmod(self.constData(), (status.st_mode & 07777) | bits) == 0;
}

int removeTree(int parentFd, const QByteArray& name) {
    // Anything but a folder goes in one step; unlinkat refuses a folder with EISDIR.
    if (::unlinkat(parentFd, name.constData(), 0) == 0)
        return 0;
    if (errno != EISDIR)
        return errno;

    int firstError = 0;
    const auto note = [&firstError](int error) {
        if (firstError == 0)
            firstError = error;
    };

    DirStack stack(true);
    // Whatever is mounted inside stays untouched: emptying it would remove files that live
    // elsewhere, so such a folder is an error, never a way in.
    if (const int error = stack.stayOnMountOf(parentFd))
        return error;
    const auto enter = [&](int fd, const QByteArray& folder) {
        int error = stack.push(fd, folder);
        if (error == EACCES && grantOwnerAccess(fd, folder, removalAccess))
            error = stack.push(fd, folder);
        if (error == ENOTDIR || error == ELOOP) {
            // No longer a folder (perhaps a link now): remove that entry itself.
            if (!isUnlinkedOrGone(fd, folder.constData()))
                note(errno);
        } else if (error != 0 && error != ENOENT) {
            note(error);
        } else if (error == 0) {
            DirStack::Frame& frame = stack.top();
            if ((frame.status.st_mode & removalAccess) != removalAccess &&
                frame.status.st_uid == ::geteuid())
                ::fchmod(frame.fd.get(), (frame.status.st_mode & 07777) | removalAccess);
        }
    };

    enter(parentFd, name);
    if (stack.empty())
        return firstError;
    while (!stack.empty()) {
        DirStack::Frame& frame = stack.top();
        if (frame.next < frame.entries.size()) {
            const DirStack::Entry entry = frame.entries[frame.next++];
            const int fd = frame.fd.get();
            if (entry.type != DT_DIR) {
                if (isUnlinkedOrGone(fd, entry.name.constData()))
                    continue;
                if (errno != EISDIR) {
                    note(errno);
                    continue;
                }
            }
            enter(fd, entry.name); // invalidates `frame`
            continue;
        }
        const QByteArray done = frame.name;
        if (const int error = stack.pop()) {
            // The way back is not the way in: stop rather than remove anything elsewhere.
            note(error);
            return firstError;
        }
        const int fd = stack.empty() ? parentFd : stack.top().fd.get();
        if (::unlinkat(fd, done.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            note(errno);
    }
    return firstError;
}
