#pragma once

#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <sys/types.h>

// The raw records of an open folder, read with getdents64 into a buffer the caller owns: the
// tree walk keeps the records of every folder it is inside in one arena and reads them in place,
// with no copy per name. Records come in the file system's own order, the order readdir gives.
namespace FolderRecords {

// Room for one record of the longest name a folder can hold; a smaller buffer can fail with
// EINVAL on a long name.
inline constexpr std::size_t minimumBuffer = 512;

struct ReadResult {
    std::size_t bytes = 0; // records read; 0 with no error at the end of the folder
    int error = 0;         // the error number, 0 when the read worked
};

// Reads the next records of the open folder `fd` into `buffer` (aligned for dirent64, as
// malloc's memory is), going on where the last read of `fd` stopped. An interrupted call is
// tried again.
ReadResult read(int fd, void* buffer, std::size_t capacity);

struct Record {
    const char* name; // NUL-terminated, inside the buffer
    std::size_t nameLength;
    unsigned char
        type; // DT_DIR, DT_REG, DT_LNK, ... or DT_UNKNOWN when the file system does not say
    ino_t inode;
};

inline bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The record at `offset` in `buffer`, "." and ".." passed over: false when none is left before
// `end`. `offset` moves past the record handed back, so a reader can stop and go on later.
inline bool next(const char* buffer, std::size_t& offset, std::size_t end, Record& record) {
    while (offset < end) {
        const auto* raw = reinterpret_cast<const struct dirent64*>(buffer + offset);
        offset += raw->d_reclen;
        if (isDotOrDotDot(raw->d_name))
            continue;
        record = {raw->d_name, std::strlen(raw->d_name), raw->d_type, ino_t(raw->d_ino)};
        return true;
    }
    return false;
}

} // namespace FolderRecords
