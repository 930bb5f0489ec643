/*
 * Builds the JSON objects that the terminal commands print and writes each as one compact line.
 * The record builders start from the same two-field header and add their own fields. An object
 * becomes text only in print, so a caller can still extend a totals object through addNotScanned
 * before printing it. Nothing here keeps state between calls.
 */
#include "cli/json_lines.h"

#include "words/report_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonLines {

namespace {

// QJsonObject keeps its keys sorted, so the order of the inserts in the builders does not shape
// the printed line.
QJsonObject record(const char* kind) {
    return {{QStringLiteral("format"), formatVersion},
            {QStringLiteral("record"), QLatin1String(kind)}};
}

void addPath(QJsonObject& object, const FilePath& path) {
    object.insert(QStringLiteral("path"), displayText(path));
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing: the two bytes 61 FF (hex)
    // become "Yf8=", while the readable path shows a replacement character for the second.
    object.insert(QStringLiteral("path_bytes"), QString::fromLatin1(path.toBase64()));
}

QString actionName(CleanAction::Kind action) {
    switch (action) {
    case CleanAction::Kind::move:
        return QStringLiteral("move");
    case CleanAction::Kind::trash:
        return QStringLiteral("trash");
    case CleanAction::Kind::deleteItem:
        return QStringLiteral("delete");
    case CleanAction::Kind::emptyFile:
        return QStringLiteral("empty");
    }
    return {};
}

} // namespace

QJsonObject itemRecord(const ScanItem& item, bool selected) {
    QJsonObject object = record("item");
    object.insert(QStringLiteral("category"), rawValue(item.category));
    object.insert(QStringLiteral("risk"), rawValue(item.risk));
    object.insert(QStringLiteral("bytes"), item.size);
    // An item without a date gets an explicit null, so the key is present in each item record.
    object.insert(QStringLiteral("modified"),
                  item.modified ? QJsonValue(isoDate(*item.modified)) : QJsonValue());
    addPath(object, trimmedPath(item));
    object.insert(QStringLiteral("displayName"), item.displayName);
    object.insert(QStringLiteral("note"), item.note ? QJsonValue(*item.note) : QJsonValue());
    object.insert(QStringLiteral("selected"), selected);
    return object;
}

QJsonObject outcomeRecord(const ScanItem& item, CleanAction::Kind action, const QString& result,
                          qint64 freed, const QString& error) {
    QJsonObject object = record("outcome");
    addPath(object, trimmedPath(item));
    object.insert(QStringLiteral("category"), rawValue(item.category));
    object.insert(QStringLiteral("action"), actionName(action));
    object.insert(QStringLiteral("result"), result);
    object.insert(QStringLiteral("bytes"), freed);
    // An empty reason means no failure text and is written as null, not as "".
    object.insert(QStringLiteral("error"), error.isEmpty() ? QJsonValue() : QJsonValue(error));
    return object;
}

QJsonObject totalsRecord(const ListTotals& totals) {
    QJsonObject object = record("totals");
    object.insert(QStringLiteral("count"), totals.count);
    object.insert(QStringLiteral("bytes"), totals.bytes);
    object.insert(QStringLiteral("reclaimable"), totals.reclaimable);
    object.insert(QStringLiteral("complete"), totals.complete);
    return object;
}

QJsonObject unreadableRecord(const FilePath& folder) {
    QJsonObject object = record("unreadable");
    addPath(object, folder);
    return object;
}

void addNotScanned(QJsonObject& totals, const QList<CleanupCategory>& notScanned) {
    QJsonArray raw;
    for (CleanupCategory category : notScanned)
        raw.append(rawValue(category));
    // Both keys are added only here, so a reader must accept totals without them.
    totals.insert(QStringLiteral("incomplete"), true);
    totals.insert(QStringLiteral("notScanned"), raw);
}

void print(const QJsonObject& record, FILE* out) {
    // Compact output holds no line breaks, and a newline inside a string is escaped, so one record
    // stays one line.
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact);
    std::fprintf(out, "%s\n", line.constData());
}

void printItems(const QList<ScanItem>& items, const QSet<QByteArray>& selection, FILE* out) {
    for (const ScanItem& item : listingOrder(items))
        print(itemRecord(item, selection.contains(item.id())), out);
}

} // namespace JsonLines
