/*
 * Makes the keys that tell scan items apart, cuts paths for nesting and display, and records which
 * entry stands at a path. The path work is on bytes and never touches the disk; only seenEntryAt
 * asks the file system.
 */
#include "core/scan_item.h"

#include <sys/stat.h>

#include <array>

QByteArray itemId(const FilePath& path, CleanupCategory category) {
    // Identities are built for every item on every selection query: keep the suffixes ready.
    static const std::array<QByteArray, cleanupCategoryCount> suffixes = [] {
        // Built once, on first use, and indexed by the category's number.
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
    // "/a/b/" gives "b". The root is returned whole, as nothing follows its slash.
    if (slash < 0 || trimmed.size() == 1)
        return trimmed;
    return trimmed.mid(slash + 1);
}

std::optional<SeenEntry> seenEntryAt(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    // Only the type bits of the mode are kept, so a change of permissions does not make it look
    // like another entry.
    return SeenEntry{quint32(status.st_mode & S_IFMT), quint64(status.st_dev),
                     quint64(status.st_ino)};
}
