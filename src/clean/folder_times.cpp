#include "clean/folder_times.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>

KeptFolderTimes::KeptFolderTimes(int folderFd) : fd_(folderFd) {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0)
        return;
    times_[0] = status.st_atim;
    times_[1] = status.st_mtim;
    known_ = true;
}

KeptFolderTimes::~KeptFolderTimes() {
    if (!known_)
        return;
    // The folders are opened with O_PATH, which futimens refuses; an empty path names the
    // descriptor itself, and kernels before that was allowed still take the /proc link.
    if (::utimensat(fd_, "", times_, AT_EMPTY_PATH) == 0 || errno == EPERM || errno == EACCES)
        return;
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd_);
    ::utimensat(AT_FDCWD, link.constData(), times_, 0);
}
