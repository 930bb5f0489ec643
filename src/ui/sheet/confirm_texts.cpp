#include "ui/sheet/confirm_texts.h"

#include "core/byte_text.h"

QString confirmTitle(bool permanentDelete, bool emptyLogsInPlace, bool allLogs, bool hasLogs,
                     qint64 total) {
    const QString amount = byteText(total);
    if (permanentDelete)
        return QStringLiteral("Delete ") + amount + QStringLiteral(" Permanently");
    if (emptyLogsInPlace && allLogs)
        return QStringLiteral("Empty ") + amount + QStringLiteral(" of Logs");
    if (emptyLogsInPlace && hasLogs)
        return QStringLiteral("Clean ") + amount;
    return QStringLiteral("Move ") + amount + QStringLiteral(" to Trash");
}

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
