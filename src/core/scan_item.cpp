/*
 * Forms item identities from a path and a category, takes paths apart as plain bytes, and
 * condenses a statx result into the type, device, inode and birth time of an entry.
 */
#include "core/scan_item.h"

#include "core/birth_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>

QByteArray itemId(const FilePath& path, CleanupCategory category) {
    // Identities are built for every item on every selection query: keep the suffixes ready.
    static const std::array<QByteArray, cleanupCategoryCount> suffixes = [] {
        // Indexed by the enum's value, as the lookup below is; the static is filled once, on the
        // first call.
        std::array<QByteArray, cleanupCategoryCount> all;
        for (CleanupCategory c : allCategories())
            all[static_cast<int>(c)] = '#' + rawValue(c).toLatin1();
        return all;
    }();
    const QByteArray& suffix = suffixes[static_cast<int>(category)];
    QByteArray id;
    id.reserve(path.size() + suffix.size());
    id.append(path).append(suffix);
    return id;
}

QByteArray ScanItem::id() const {
    return itemId(url, category);
}

FilePath trimmedPath(const FilePath& path) {
    // Drops a single slash, so "/a//" becomes "/a/"; the size test keeps "/" whole.
    if (path.size() > 1 && path.endsWith('/'))
        return path.left(path.size() - 1);
    return path;
}

QString displayText(const FilePath& path) {
    return QString::fromUtf8(path);
}

FilePath lastComponent(const FilePath& path) {
    const FilePath trimmed = trimmedPath(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    // Without the size test "/" would yield an empty name; "/a/b/" yields "b".
    if (slash < 0 || trimmed.size() == 1)
        return trimmed;
    return trimmed.mid(slash + 1);
}

SeenEntry seenEntryOf(const struct statx& status) {
    SeenEntry seen;
    seen.type = quint32(status.stx_mode & S_IFMT);
    seen.device = quint64(makedev(status.stx_dev_major, status.stx_dev_minor));
    seen.inode = quint64(status.stx_ino);
    seen.born = birthTimeOf(status);
    return seen;
}

std::optional<SeenEntry> seenEntryAt(const QByteArray& path) {
    struct statx status {};
    // Describes a symbolic link itself, so a dangling one still gives an entry. The mask must
    // cover the fields seenEntryOf reads.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME, &status) != 0)
        return std::nullopt;
    return seenEntryOf(status);
}
