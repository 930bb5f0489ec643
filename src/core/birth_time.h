#pragma once

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>

// An entry's birth time in nanoseconds since the epoch, from a statx answer that asked for
// STATX_BTIME; 0 where the file system keeps none. It tells apart two entries that had the same
// inode number one after the other, as when a name is removed and made again at once.
inline qint64 birthTimeOf(const struct statx& status) {
    if (!(status.stx_mask & STATX_BTIME))
        return 0;
    return qint64(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
}
