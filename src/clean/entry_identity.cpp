/*
 * Tells whether an entry is still the same one by reducing a statx answer to device, inode and
 * birth time.
 */
#include "clean/entry_identity.h"

#include "core/birth_time.h"

#include <fcntl.h>
#include <sys/stat.h>

EntryIdentity identityOf(const struct statx& status) {
    // File systems that record no birth time leave device and inode.
    EntryIdentity identity;
    // Major number in the upper half, so device 8:1 gives 0x800000001; this is not the st_dev
    // encoding.
    identity.device = (quint64(status.stx_dev_major) << 32) | status.stx_dev_minor;
    identity.inode = status.stx_ino;
    identity.born = birthTimeOf(status);
    return identity;
}

std::optional<EntryIdentity> identityAt(int folderFd, const QByteArray& name) {
    // Without AT_EMPTY_PATH an empty name fails with ENOENT.
    const int flags = AT_SYMLINK_NOFOLLOW | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    struct statx status {};
    if (::statx(folderFd, name.constData(), flags, STATX_INO | STATX_BTIME, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}
