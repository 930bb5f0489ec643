#include "clean/entry_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

EntryIdentity identityOf(const struct statx& status) {
    // The birth time tells apart two files that had the same inode number one after the other,
    // as happens when a file is deleted and another made at once; file systems that do not
    // record it leave device and inode.
    EntryIdentity identity;
    identity.device = (quint64(status.stx_dev_major) << 32) | status.stx_dev_minor;
    identity.inode = status.stx_ino;
    if (status.stx_mask & STATX_BTIME)
        identity.born = qint64(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
    return identity;
}

std::optional<EntryIdentity> identityAt(int folderFd, const QByteArray& name) {
    const int flags = AT_SYMLINK_NOFOLLOW | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    struct statx status {};
    if (::statx(folderFd, name.constData(), flags, STATX_INO | STATX_BTIME, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}
