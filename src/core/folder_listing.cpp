/*
 * Lists a folder by pulling raw records through FolderRecords into a stack buffer and copying
 * their names out before the next read overwrites them. Reading by path opens the folder first,
 * then runs the descriptor overload.
 */
#include "core/folder_listing.h"

#include "core/folder_records.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

UniqueFd openFolder(const FilePath& path, LastLink last) {
    const int noFollow = last == LastLink::refuse ? O_NOFOLLOW : 0;
    return UniqueFd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
}

int FolderListing::read(const FilePath& path, LastLink last) {
    folder_ = openFolder(path, last);
    if (!folder_)
        return errno;
    read(folder_.get());
    return 0;
}

int FolderListing::read(int fd) {
    alignas(struct dirent64) char buffer[32 * 1024];
    for (;;) {
        // Stopping answers 0, so the result alone does not tell a stopped listing from a finished
        // one.
        if (options_.stop && options_.stop())
            return 0;
        const FolderRecords::ReadResult got = FolderRecords::read(fd, buffer, sizeof buffer);
        if (got.error != 0)
            return got.error;
        if (got.bytes == 0)
            return 0;
        std::size_t offset = 0;
        FolderRecords::Record record;
        while (FolderRecords::next(buffer, offset, got.bytes, record)) {
            unsigned char type = record.type;
            if (type == DT_UNKNOWN && options_.resolveTypes) {
                struct stat status {};
                // When the lookup fails, the child is still listed, as DT_UNKNOWN.
                if (::fstatat(fd, record.name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    type = (unsigned char)IFTODT(status.st_mode);
            }
            // Taken before the append, names_.size() is where this name starts: after "ab" and
            // "cde" it is 5.
            children_.push_back({quint32(names_.size()), quint32(record.nameLength), type});
            names_.append(record.name, qsizetype(record.nameLength));
        }
    }
}
