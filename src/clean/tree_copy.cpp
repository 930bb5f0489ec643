#include "clean/tree_copy.h"

#include "clean/changed_midway.h"
#include "clean/dir_stack.h"
#include "clean/safe_remove.h"
#include "core/unique_fd.h"

#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct FileKey {
    dev_t dev;
    ino_t ino;
    friend bool operator==(const FileKey&, const FileKey&) = default;
};

size_t qHash(const FileKey& key, size_t seed = 0) {
    return qHashMulti(seed, static_cast<quint64>(key.dev), static_cast<quint64>(key.ino));
}

class Copier {
public:
    explicit Copier(int toRootFd) : toRootFd_(toRootFd), asAdministrator_(::geteuid() == 0) {}

    // Did the last copyEntry create its target, so that a failure must remove it again?
    bool createdTarget() const { return created_; }

    // One entry that is not a folder; `relative` is its path from `toRootFd_`.
    int copyEntry(int fromFd, const QByteArray& name, const struct stat& status, int toFd,
                  const QByteArray& toName, const QByteArray& relative) {
        created_ = false;
        if (S_ISREG(status.st_mode))
            return copyFile(fromFd, name, status, toFd, toName, relative);
        if (S_ISLNK(status.st_mode))
            return copyLink(fromFd, name, status, toFd, toName);
        if (::mknodat(toFd, toName.constData(), status.st_mode, status.st_rdev) != 0)
            return errno;
        created_ = true;
        return finishByName(toFd, toName, status, true);
    }

    // A finished folder gets its owner, mode and times only now: writing its entries would
    // have changed the times, and a read-only mode would have stopped the writing.
    int finishFolder(int fd, const struct stat& status) {
        if (asAdministrator_)
            (void)::fchown(fd, status.st_uid, status.st_gid);
        if (::fchmod(fd, status.st_mode & 07777) != 0)
            return errno;
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        if (::futimens(fd, times) != 0)
            return errno;
        return 0;
    }

private:
    int copyFile(int fromFd, const QByteArray& name, const struct stat& status, int toFd,
                 const QByteArray& toName, const QByteArray& relative) {
        const FileKey key{status.st_dev, status.st_ino};
        if (status.st_nlink > 1) {
            const auto seen = links_.constFind(key);
            if (seen != links_.constEnd() &&
                ::linkat(toRootFd_, seen->constData(), toFd, toName.constData(), 0) == 0) {
                created_ = true;
                return 0;
            }
        }
        UniqueFd from(::openat(fromFd, name.constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!from)
            return errno;
        struct stat opened {};
        if (::fstat(from.get(), &opened) != 0)
            return errno;
        if (!S_ISREG(opened.st_mode) || opened.st_ino != status.st_ino)
            return changedMidwayError;
        UniqueFd to(::openat(toFd, toName.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!to)
            return errno;
        created_ = true;
        if (const int error = copyData(from.get(), to.get()))
            return error;
        if (asAdministrator_)
            (void)::fchown(to.get(), status.st_uid, status.st_gid);
        if (::fchmod(to.get(), status.st_mode & 07777) != 0)
            return errno;
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        if (::futimens(to.get(), times) != 0)
            return errno;
        // A delayed write error (a full disk on some file systems) shows only here.
        if (::close(to.release()) != 0)
            return errno;
        if (status.st_nlink > 1)
            links_.insert(key, relative);
        return 0;
    }

    int copyLink(int fromFd, const QByteArray& name, const struct stat& status, int toFd,
                 const QByteArray& toName) {
        QByteArray target(std::max<qint64>(status.st_size, 255) + 1, '\0');
        for (;;) {
            const ssize_t length =
                ::readlinkat(fromFd, name.constData(), target.data(), target.size());
            if (length < 0)
                return errno;
            if (length < target.size()) {
                target.truncate(length);
                break;
            }
            target.resize(target.size() * 2);
        }
        if (::symlinkat(target.constData(), toFd, toName.constData()) != 0)
            return errno;
        created_ = true;
        return finishByName(toFd, toName, status, false);
    }

    int finishByName(int toFd, const QByteArray& toName, const struct stat& status, bool setMode) {
        if (asAdministrator_)
            (void)::fchownat(toFd, toName.constData(), status.st_uid, status.st_gid,
                             AT_SYMLINK_NOFOLLOW);
        if (setMode && ::fchmodat(toFd, toName.constData(), status.st_mode & 07777, 0) != 0)
            return errno;
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        if (::utimensat(toFd, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        return 0;
    }

    // Copies the data regions only and leaves the holes between them unwritten, so a sparse
    // file stays sparse; the final length covers a hole at the end. A file that grows while it
    // is copied is followed to its new end.
    int copyData(int from, int to) {
        off_t offset = 0;
        for (;;) {
            struct stat status {};
            if (::fstat(from, &status) != 0)
                return errno;
            const off_t length = status.st_size;
            if (offset >= length)
                return ::ftruncate(to, length) == 0 ? 0 : errno;
            while (offset < length) {
                off_t data = ::lseek(from, offset, SEEK_DATA);
                if (data < 0) {
                    if (errno == ENXIO)
                        break; // only a hole is left
                    if (errno != EINVAL && errno != EOPNOTSUPP)
                        return errno;
                    data = offset; // no hole detection here: everything counts as data
                }
                off_t hole = ::lseek(from, data, SEEK_HOLE);
                if (hole < 0)
                    hole = length;
                if (const int error = copyRange(from, to, data, hole))
                    return error;
                offset = hole;
            }
            offset = std::max(offset, length);
        }
    }

    // The bytes [begin, end) of `from` to the same place in `to`: in the kernel where it can,
    // else through a buffer. Stops early at the end of the file.
    int copyRange(int from, int to, off_t begin, off_t end) {
        off_t inOffset = begin;
        off_t outOffset = begin;
        while (ranged_ && inOffset < end) {
            const ssize_t length =
                ::copy_file_range(from, &inOffset, to, &outOffset, std::size_t(end - inOffset), 0);
            if (length > 0)
                continue;
            if (length == 0)
                return 0;
            if (errno == EINTR)
                continue;
            const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                     errno == EOPNOTSUPP || errno == EBADF;
            if (!unsupported)
                return errno;
            ranged_ = false; // this pair of file systems needs the buffer; do not ask again
        }
        if (buffer_.empty() && inOffset < end)
            buffer_.resize(1 << 18);
        while (inOffset < end) {
            const ssize_t length = ::pread(
                from, buffer_.data(),
                std::size_t(std::min<off_t>(off_t(buffer_.size()), end - inOffset)), inOffset);
            if (length == 0)
                return 0;
            if (length < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            for (ssize_t written = 0; written < length;) {
                const ssize_t step = ::pwrite(to, buffer_.data() + written,
                                              std::size_t(length - written), inOffset + written);
                if (step < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno;
                }
                written += step;
            }
            inOffset += length;
        }
        return 0;
    }

    bool created_ = false;
    bool ranged_ = true;
    int toRootFd_;
    bool asAdministrator_;
    QHash<FileKey, QByteArray> links_;
    std::vector<char> buffer_;
};

} // namespace

int copyTree(int fromFd, const QByteArray& name, int toFd, const QByteArray& toName) {
    struct stat status {};
    if (::fstatat(fromFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    Copier copier(toFd);
    if (!S_ISDIR(status.st_mode)) {
        const int error = copier.copyEntry(fromFd, name, status, toFd, toName, toName);
        if (error != 0 && copier.createdTarget())
            ::unlinkat(toFd, toName.constData(), 0);
        return error;
    }

    DirStack from(true);
    // A folder something is mounted on holds another volume's files, not the tree's.
    if (const int error = from.stayOnMountOf(fromFd))
        return error;
    if (::mkdirat(toFd, toName.constData(), S_IRWXU) != 0)
        return errno;
    DirStack to(false);
    QByteArray relative = toName; // the path of the folder being filled, from `toFd`
    int error = from.push(fromFd, name);
    if (error == 0)
        error = to.push(toFd, toName);
    // The copy's own root met again in the source: the copy lies inside what it copies and
    // would grow without end.
    const FileKey copyRoot =
        to.empty() ? FileKey{} : FileKey{to.top().status.st_dev, to.top().status.st_ino};
    while (error == 0 && !from.empty()) {
        DirStack::Frame& source = from.top();
        if (source.next == source.entries.size()) {
            error = copier.finishFolder(to.top().fd.get(), source.status);
            if (error == 0)
                error = from.pop();
            if (error == 0)
                error = to.pop();
            relative.truncate(std::max<qsizetype>(relative.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray entry = source.entries[source.next++].name;
        const int sourceFd = source.fd.get();
        const int targetFd = to.top().fd.get();
        struct stat entryStatus {};
        if (::fstatat(sourceFd, entry.constData(), &entryStatus, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // gone from the source meanwhile: nothing to carry over
            error = errno;
            break;
        }
        const QByteArray entryRelative = relative + '/' + entry;
        if (!S_ISDIR(entryStatus.st_mode)) {
            error = copier.copyEntry(sourceFd, entry, entryStatus, targetFd, entry, entryRelative);
            continue;
        }
        if (FileKey{entryStatus.st_dev, entryStatus.st_ino} == copyRoot) {
            error = ELOOP;
            break;
        }
        if (::mkdirat(targetFd, entry.constData(), S_IRWXU) != 0) {
            error = errno;
            break;
        }
        error = from.push(sourceFd, entry); // invalidates `source`
        if (error == 0)
            error = to.push(targetFd, entry);
        relative = entryRelative;
    }
    if (error != 0)
        removeTree(toFd, toName);
    return error;
}
