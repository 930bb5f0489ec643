/*
 * Shortens a path for display by writing a leading home folder as "~": with home "/home/docs",
 * "/home/docs/a" becomes "~/a", but "/home/docs2" stays whole.
 */
#include "ui/sheet/confirm_texts.h"

QString homeRelativeText(const FilePath& path, const FilePath& home) {
    const FilePath trimmed = trimmedPath(path);
    // An empty home would make the prefix below just "/", turning "/var/log" into "~/var/log".
    if (home.isEmpty() || home == "/")
        return displayText(trimmed);
    if (trimmed == home)
        return QStringLiteral("~");
    if (trimmed.startsWith(home + '/'))
        return QStringLiteral("~") + displayText(trimmed.mid(home.size()));
    return displayText(trimmed);
}
