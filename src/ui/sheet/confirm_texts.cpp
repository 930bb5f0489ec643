#include "ui/sheet/confirm_texts.h"

#include "core/byte_text.h"

QString withoutTrashText(const QList<ScanItem>& items, const FilePath& home) {
    if (items.isEmpty())
        return {};
    QString who = homeRelativeText(items.first().url, home);
    if (items.size() > 1)
        who += QStringLiteral(" and ") + countedNoun(items.size() - 1, QStringLiteral("other"));
    return who + QStringLiteral(": Cannot be moved to a Trash on this drive — delete it instead");
}

QString homeRelativeText(const FilePath& path, const FilePath& home) {
    const FilePath trimmed = trimmedPath(path);
    if (home.isEmpty() || home == "/")
        return displayText(trimmed);
    if (trimmed == home)
        return QStringLiteral("~");
    if (trimmed.startsWith(home + '/'))
        return QStringLiteral("~") + displayText(trimmed.mid(home.size()));
    return displayText(trimmed);
}
