#include "core/file_write.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a write ended: an error number (0: written) and, for a refusal of our own, its reason.
struct Outcome {
    int error = 0;
    const char* reason = nullptr;
    // The name changed its kind between looking at it and writing: worth looking again.
    bool changed = false;
};

constexpr Outcome written{};
constexpr Outcome lookAgain{EAGAIN, "it kept changing while the report was being written", true};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A pipe whose reader has gone raises SIGPIPE, which would end the program; while this lives
// the signal is held for this thread, and one raised by our own write is taken back.
class PipeSignalHold {
public:
    PipeSignalHold() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        sigset_t pending;
        alreadyPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
    }
    ~PipeSignalHold() {
        if (!alreadyPending_) {
            const timespec none{};
            while (sigtimedwait(&pipeSignal_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;

private:
    sigset_t pipeSignal_;
    sigset_t previous_;
    bool alreadyPending_ = false;
};

int writeAll(int fd, const QByteArray& content) {
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

FilePath folderOf(const FilePath& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? FilePath(".") : slash == 0 ? FilePath("/") : path.left(slash);
}

// Puts the finished temporary file in place of `target`: over the file `existing` describes, or,
// for a new name, only if the name is still free.
Outcome putInPlace(const FilePath& temp, const FilePath& target, const struct stat* existing) {
    if (existing)
        return ::rename(temp.constData(), target.constData()) == 0 ? written : Outcome{errno};
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return written;
    if (errno == EEXIST)
        return lookAgain;
    if (errno != EINVAL && errno != ENOSYS)
        return {errno};
    // A file system that cannot refuse to replace: a hard link fails on an existing name too.
    if (::link(temp.constData(), target.constData()) == 0) {
        ::unlink(temp.constData());
        return written;
    }
    return errno == EEXIST ? lookAgain : Outcome{errno};
}

// Writes a temporary file beside `target` and renames it over; `existing` is the regular file
// being replaced, or null for a new name.
Outcome replaceWhole(const FilePath& target, const QByteArray& content,
                     const struct stat* existing) {
    FilePath temp = folderOf(target) + "/.halcyra-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return {errno};
    int error = writeAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // mkstemp makes the file private; a report is an ordinary document, and one that replaces
    // an earlier file keeps that file's owner (when we may give it) and permissions.
    if (existing) {
        [[maybe_unused]] const bool sameOwner =
            ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
    }
    ::fchmod(fd, existing ? existing->st_mode & 07777 : 0644);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    const Outcome outcome = error == 0 ? putInPlace(temp, target, existing) : Outcome{error};
    if (outcome.error != 0)
        ::unlink(temp.constData());
    return outcome;
}

// Writes into a named pipe or a character device through the path (links followed), as long as
// it is still the thing `expected` describes.
Outcome writeInPlace(const FilePath& path, const QByteArray& content, const struct stat& expected) {
    // Without waiting: a pipe nobody reads would otherwise hold the write forever.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(expected.st_mode))
            return {ENXIO, "nothing is reading from the pipe"};
        return {errno};
    }
    struct stat opened {};
    Outcome outcome = lookAgain;
    if (::fstat(fd, &opened) != 0) {
        outcome = {errno};
    } else if (sameFile(opened, expected) &&
               (opened.st_mode & S_IFMT) == (expected.st_mode & S_IFMT)) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            outcome = {errno};
        } else {
            const PipeSignalHold hold;
            outcome = {writeAll(fd, content)};
        }
    }
    if (::close(fd) != 0 && outcome.error == 0)
        outcome = {errno};
    return outcome;
}

Outcome writeOnce(const FilePath& path, const QByteArray& content) {
    struct stat own {};
    if (::lstat(path.constData(), &own) != 0)
        return errno == ENOENT ? replaceWhole(path, content, nullptr) : Outcome{errno};
    const bool link = S_ISLNK(own.st_mode);
    struct stat st = own;
    if (link && ::stat(path.constData(), &st) != 0)
        return errno == ENOENT ? Outcome{ENOENT, "it is a link to nothing"} : Outcome{errno};

    switch (st.st_mode & S_IFMT) {
    case S_IFREG: {
        if (!link)
            return replaceWhole(path, content, &st);
        // The link stays; the file it leads to is replaced, under its own real name.
        char* resolved = ::realpath(path.constData(), nullptr);
        if (!resolved)
            return {errno};
        const FilePath target(resolved);
        std::free(resolved);
        struct stat real {};
        if (::lstat(target.constData(), &real) != 0 || !S_ISREG(real.st_mode) ||
            !sameFile(real, st))
            return lookAgain;
        return replaceWhole(target, content, &real);
    }
    case S_IFIFO:
    case S_IFCHR:
        return writeInPlace(path, content, st);
    case S_IFDIR:
        return {EISDIR, "it is a folder"};
    case S_IFBLK:
        return {ENOTSUP, "it is a disk device"};
    case S_IFSOCK:
        return {ENXIO, "it is a socket"};
    default:
        return {EINVAL, "it is not a file"};
    }
}

Outcome writeReport(const FilePath& path, const QByteArray& content) {
    Outcome outcome = lookAgain;
    for (int attempt = 0; attempt < 3 && outcome.changed; ++attempt)
        outcome = writeOnce(path, content);
    return outcome;
}

} // namespace

std::optional<QString> writeReportFile(const FilePath& path, const QByteArray& content) {
    if (path.isEmpty())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    const Outcome outcome = writeReport(path, content);
    if (outcome.error == 0)
        return std::nullopt;
    return outcome.reason ? QString::fromUtf8(outcome.reason)
                          : QString::fromLocal8Bit(std::strerror(outcome.error));
}

bool writeFileAtomically(const FilePath& path, const QByteArray& content) {
    const Outcome outcome = path.isEmpty() ? Outcome{ENOENT} : writeReport(path, content);
    errno = outcome.error;
    return outcome.error == 0;
}
