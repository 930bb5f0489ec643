#include "clean/removable.h"

#include "clean/dir_stack.h"
#include "core/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Entry {
    mode_t mode = 0;
    uid_t owner = 0;
    bool locked = false; // immutable or append-only
};

// The immutable and append-only flags, from statx where the file system reports them there,
// else from FS_IOC_GETFLAGS (only regular files and folders are opened for that).
int readEntry(int folderFd, const char* name, int flags, Entry& entry) {
    struct statx status;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | flags, STATX_TYPE | STATX_MODE | STATX_UID,
                &status) != 0)
        return errno;
    entry.mode = status.stx_mode;
    entry.owner = status.stx_uid;
    constexpr quint64 lockAttributes = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if ((status.stx_attributes_mask & lockAttributes) == lockAttributes) {
        entry.locked = (status.stx_attributes & lockAttributes) != 0;
        return 0;
    }
    if (!S_ISREG(entry.mode) && !S_ISDIR(entry.mode))
        return 0;
    const UniqueFd fd(::openat(folderFd, name[0] == '\0' ? "." : name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int attributes = 0;
    if (fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &attributes) == 0)
        entry.locked = (attributes & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    return 0;
}

// May we remove entries of the folder `fd` (described by `folder`) at all? A folder of the tree
// that we own counts as removable: the removal gives its owner access first (the parent never).
int folderAdmitsRemoval(int fd, const Entry& folder, bool inTree) {
    if (folder.locked)
        return EPERM;
    if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno == EACCES && inTree && folder.owner == ::geteuid())
            return 0;
        return errno;
    }
    return 0;
}

// May the entry go from its folder, as far as the sticky bit is concerned?
int stickyAdmits(const Entry& folder, const Entry& entry) {
    const uid_t us = ::geteuid();
    if ((folder.mode & S_ISVTX) && us != 0 && entry.owner != us && folder.owner != us)
        return EPERM;
    return 0;
}

} // namespace

int checkRemovable(int parentFd, const QByteArray& name) {
    Entry parent;
    if (const int error = readEntry(parentFd, "", AT_EMPTY_PATH, parent))
        return error;
    if (const int error = folderAdmitsRemoval(parentFd, parent, false))
        return error;
    Entry item;
    if (const int error = readEntry(parentFd, name.constData(), 0, item))
        return error;
    if (item.locked)
        return EPERM;
    if (const int error = stickyAdmits(parent, item))
        return error;
    if (!S_ISDIR(item.mode))
        return 0;

    DirStack stack(true);
    if (const int error = stack.stayOnMountOf(parentFd))
        return error;
    std::vector<Entry> folders; // parallel to the stack
    const auto enter = [&](int fd, const QByteArray& folder, const Entry& described) {
        if (const int error = stack.push(fd, folder)) {
            // One of ours that may not even be listed: the removal opens it up first. What lies
            // inside cannot be seen from here.
            if (error == EACCES && described.owner == ::geteuid())
                return 0;
            return error;
        }
        folders.push_back(described);
        return folderAdmitsRemoval(stack.top().fd.get(), described, true);
    };
    if (const int error = enter(parentFd, name, item))
        return error;
    while (!stack.empty()) {
        DirStack::Frame& frame = stack.top();
        if (frame.next == frame.entries.size()) {
            folders.pop_back();
            if (const int error = stack.pop())
                return error;
            continue;
        }
        const QByteArray listed = frame.entries[frame.next++].name;
        const int fd = frame.fd.get();
        Entry entry;
        if (const int error = readEntry(fd, listed.constData(), 0, entry)) {
            if (error == ENOENT)
                continue; // gone meanwhile: nothing left to remove
            return error;
        }
        if (entry.locked)
            return EPERM;
        if (const int error = stickyAdmits(folders.back(), entry))
            return error;
        if (S_ISDIR(entry.mode)) {
            if (const int error = enter(fd, listed, entry)) // invalidates `frame`
                return error;
        }
    }
    return 0;
}
