/*
 * Answers mount questions in two ways. The statx functions look at one entry each and share no
 * state, while anyAtOrBelow and below search a list parsed from /proc/self/mountinfo. Those two
 * drop a trailing slash and pass the path to one table for the whole process, whose mutex is held
 * over both the refresh and the search. The table keeps its file open between calls, because
 * polling that descriptor is how it learns that its list is stale.
 */
#include "core/mount_points.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace MountPoints {

namespace {

struct timespec timeOf(const struct statx_timestamp& stamp) {
    struct timespec time {};
    time.tv_sec = stamp.tv_sec;
    time.tv_nsec = stamp.tv_nsec;
    return time;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

QByteArray readAll(int fd) {
    QByteArray table;
    // The same descriptor is read again on each refresh, so the offset must go back to the start,
    // or a second read would begin at the end and find nothing.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return table;
    char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        // A signal cut the read short before any data came; trying again keeps the table whole.
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        table.append(buffer, length);
    }
    return table;
}

// The mount points of /proc/self/mountinfo, decoded.
QList<FilePath> parsedTable(const QByteArray& table) {
    QList<FilePath> points;
    for (const QByteArray& line : table.split('\n')) {
        // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...": the fifth field.
        const QList<QByteArray> fields = line.split(' ');
        // Skips short lines, such as the empty piece that split leaves after the last newline. A
        // space inside a mount point is written as \040, so splitting at spaces cannot cut the
        // field.
        if (fields.size() > 4)
            points.append(decodedField(fields.at(4)));
    }
    return points;
}

// The mount table, read again only when the kernel signals a change on the open file
// (POLLPRI), so that asking for every one of thousands of items stays cheap.
class MountTable {
public:
    ~MountTable() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool anyAtOrBelow(const FilePath& path) {
        const std::lock_guard lock(mutex_);
        if (!refresh())
            return false;
        return std::any_of(points_.cbegin(), points_.cend(), [&path](const FilePath& point) {
            // For path "/mnt", the point "/mnt/usb" has "/" at index 4 and counts, while "/mnt2"
            // has "2" there and does not. Equality is tested first, so a point that passes
            // startsWith is longer than path and the index is in range. "/" needs its own case, as
            // its slash is already part of the prefix.
            return point == path ||
                   (point.startsWith(path) && (path == "/" || point.at(path.size()) == '/'));
        });
    }

    QList<FilePath> below(const FilePath& path) {
        const std::lock_guard lock(mutex_);
        QList<FilePath> found;
        if (!refresh())
            return found;
        const FilePath prefix = path == "/" ? path : path + '/';
        for (const FilePath& point : std::as_const(points_)) {
            // The size test drops "/" itself when path is "/", since the prefix is then the whole
            // point. Several mounts stacked on one folder give the same path more than once; the
            // first one is kept.
            if (point.size() > prefix.size() && point.startsWith(prefix) && !found.contains(point))
                found.append(point);
        }
        return found;
    }

private:
    // Brings points_ up to date; the caller must hold mutex_. A failed open leaves fd_ at -1, so
    // the next call tries again.
    bool refresh() {
        if (fd_ < 0) {
            fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
            if (fd_ < 0)
                return false;
        } else {
            pollfd changed{fd_, POLLPRI, 0};
            // With a timeout of 0 poll never waits. Zero means no change since the last report, so
            // the list stands; any other result, an error included, leads to a new read.
            if (::poll(&changed, 1, 0) == 0)
                return true;
        }
        points_ = parsedTable(readAll(fd_));
        return true;
    }

    std::mutex mutex_;
    int fd_ = -1;
    QList<FilePath> points_;
};

} // namespace

// On failure the error number is returned before status or mountId is written, so both keep their
// old values.
int statEntry(int dirFd, const char* name, int flags, struct stat& status, std::uint64_t& mountId) {
    struct statx extended;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | flags, STATX_BASIC_STATS | STATX_MNT_ID,
                &extended) != 0)
        return errno;
    status = {};
    // statx gives device numbers as major and minor; makedev joins them into the form that stat
    // and lstat report, so that the two can be compared.
    status.st_dev = makedev(extended.stx_dev_major, extended.stx_dev_minor);
    status.st_ino = extended.stx_ino;
    status.st_mode = extended.stx_mode;
    status.st_nlink = extended.stx_nlink;
    status.st_uid = extended.stx_uid;
    status.st_gid = extended.stx_gid;
    status.st_rdev = makedev(extended.stx_rdev_major, extended.stx_rdev_minor);
    status.st_size = off_t(extended.stx_size);
    status.st_blksize = blksize_t(extended.stx_blksize);
    status.st_blocks = blkcnt_t(extended.stx_blocks);
    status.st_atim = timeOf(extended.stx_atime);
    status.st_mtim = timeOf(extended.stx_mtime);
    status.st_ctim = timeOf(extended.stx_ctime);
    mountId = extended.stx_mnt_id;
    return 0;
}

std::optional<std::uint64_t> mountIdOf(int dirFd, const char* name) {
    struct statx extended;
    // statx refuses an empty name unless AT_EMPTY_PATH is set; with it, the call describes dirFd
    // itself.
    const int flags = AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    // A successful call is not enough: a kernel that does not know the mount id succeeds and
    // leaves its bit out of stx_mask.
    if (::statx(dirFd, name, flags, STATX_MNT_ID, &extended) != 0 ||
        !(extended.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return extended.stx_mnt_id;
}

bool isMountRoot(int dirFd, const char* name) {
    struct statx extended;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &extended) != 0)
        return false;
    // The mask says whether the attribute is supported at all. Without this test, a clear bit
    // could mean either "not a mount root" or "not known".
    if (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // An older kernel without the attribute: a mount on the entry gives it another mount id
    // than its folder's.
    const std::optional<std::uint64_t> folder = mountIdOf(dirFd);
    // When either id is unknown the answer is false, the same as for an entry that cannot be read.
    return (extended.stx_mask & STATX_MNT_ID) && folder && *folder != extended.stx_mnt_id;
}

namespace {

// Built on the first call, which the language makes thread-safe, and shared by all callers after
// that.
MountTable& mountTable() {
    static MountTable table;
    return table;
}

// below would turn "/mnt/" into the prefix "/mnt//", which matches no point. The root keeps its
// slash.
FilePath withoutTrailingSlash(const FilePath& path) {
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}

} // namespace

bool anyAtOrBelow(const FilePath& realPath) {
    return mountTable().anyAtOrBelow(withoutTrailingSlash(realPath));
}

QList<FilePath> below(const FilePath& realPath) {
    return mountTable().below(withoutTrailingSlash(realPath));
}

FilePath decodedField(const QByteArray& field) {
    if (!field.contains('\\'))
        return field;
    FilePath decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands; the bound on i
        // keeps the look-ahead inside the field.
        if (field.at(i) == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1)) &&
            isOctal(field.at(i + 2)) && isOctal(field.at(i + 3))) {
            // For \040 this is 0 | 4 << 3 | 0 = 32, a space; \134 gives 64 + 24 + 4 = 92, a
            // backslash.
            decoded.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) |
                                (field.at(i + 3) - '0')));
            // Passes the three digits, and the loop's own step passes the backslash. A decoded
            // backslash is therefore never read as the start of another escape.
            i += 3;
            continue;
        }
        decoded.append(field.at(i));
    }
    return decoded;
}

} // namespace MountPoints
