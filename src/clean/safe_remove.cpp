#include "clean/safe_remove.h"

#include "clean/dir_stack.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isUnlinkedOrGone(int fd, const char* name) {
    return ::unlinkat(fd, name, 0) == 0 || errno == ENOENT;
}

} // namespace

int removeTree(int parentFd, const QByteArray& name, bool makeWritable) {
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
        if (error == EACCES && makeWritable &&
            ::fchmodat(fd, folder.constData(), S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
            error = stack.push(fd, folder);
        if (error == ENOTDIR || error == ELOOP) {
            // No longer a folder (perhaps a link now): remove that entry itself.
            if (!isUnlinkedOrGone(fd, folder.constData()))
                note(errno);
        } else if (error != 0 && error != ENOENT) {
            note(error);
        } else if (error == 0 && makeWritable) {
            DirStack::Frame& frame = stack.top();
            if ((frame.status.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmod(frame.fd.get(), (frame.status.st_mode & 07777) | S_IRWXU);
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
