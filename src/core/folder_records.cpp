/*
 * Wraps getdents64 so that the caller gets a byte count or an error number instead of reading
 * errno.
 */
#include "core/folder_records.h"

#include <cerrno>

namespace FolderRecords {

ReadResult read(int fd, void* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t bytes = ::getdents64(fd, buffer, capacity);
        if (bytes >= 0)
            return {std::size_t(bytes), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

} // namespace FolderRecords
