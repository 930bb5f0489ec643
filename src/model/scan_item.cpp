/*
 * Builds an item's identity from its path and category, and trims, decodes and splits paths as
 * text, without touching the disk.
 */
#include "scan_item.h"

QByteArray itemId(const FilePath& path, CleanupCategory category) {
    QByteArray id = path;
    id += '#';
    id += rawValue(category).toLatin1();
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
    // The root is returned whole, since cutting after its slash would leave nothing; "/a/b/" gives
    // "b".
    if (slash < 0 || trimmed.size() == 1)
        return trimmed;
    return trimmed.mid(slash + 1);
}
