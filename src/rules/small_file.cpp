/*
 * Reads a whole file of at most smallFileLimit bytes and reports it as read, missing or
 * unreadable. Once the open succeeds, the state is unreadable until every check has passed, so a
 * failure at any step needs no handling of its own.
 */
#include "rules/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

SmallFile readSmallFile(const FilePath& path) {
    SmallFile file;
    // O_NONBLOCK makes the open of a FIFO without a writer return at once; the S_ISREG test then
    // turns it away before any read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.state = errno == ENOENT || errno == ENOTDIR ? SmallFile::State::missing
                                                         : SmallFile::State::unreadable;
        return file;
    }
    file.state = SmallFile::State::unreadable;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= smallFileLimit) {
        // One byte more than the limit shows a file that grew after the fstat.
        QByteArray data(smallFileLimit + 1, Qt::Uninitialized);
        qsizetype done = 0;
        bool failed = false;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break;
            done += n;
        }
        if (!failed && done <= smallFileLimit) {
            data.truncate(done);
            file.text = data;
            file.state = SmallFile::State::read;
        }
    }
    ::close(fd);
    return file;
}

} // namespace Rules
