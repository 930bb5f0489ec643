/*
 * Writes scan results for people and for programs: a progress line redrawn in place on standard
 * error, an aligned table, and JSON lines. Table and JSON items both go through largestFirst, so
 * they share one order. The table passes paths through terminalText, which keeps each on a single
 * line, while the JSON leaves escaping to QJsonDocument.
 */
#include "cli/scan_output.h"

#include "core/byte_text.h"
#include "model/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

void ScanProgress::begin() {
    if (enabled_)
        std::fprintf(stderr, "Scanning\u2026 0/%d\r", scanUnitCount);
}

// The counter moves even when output is disabled; only the printing is skipped.
void ScanProgress::unitDone(const ScanBatch& batch) {
    ++done_;
    if (!enabled_)
        return;
    const QByteArray name = unitName(batch.unit).toUtf8();
    // "\33[2K" erases the whole line and the final "\r" returns the cursor to its start, so the
    // next write replaces this text. Without the erase, a shorter line would leave the tail of a
    // longer one behind.
    std::fprintf(stderr, "\33[2KScanning\u2026 %d/%d  %s: %lld found\r", done_, scanUnitCount,
                 name.constData(), static_cast<long long>(batch.items.size()));
}

void ScanProgress::end() {
    if (enabled_)
        std::fprintf(stderr, "\33[2K\r");
}

QString terminalText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        // Newline and tab are themselves control characters, so they must be tested before the
        // category check or they would turn into U+FFFD too. That check also catches the escape
        // character, so a file name cannot start a terminal sequence.
        if (c == QLatin1Char('\n'))
            safe += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            safe += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control)
            safe += QChar(0xFFFD);
        else
            safe += c;
    }
    return safe;
}

namespace {

// Takes the list by value, so the caller's order is untouched. The stable sort keeps items of
// equal size in the order they came, which makes the output repeatable.
QList<ScanItem> largestFirst(QList<ScanItem> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    return items;
}

} // namespace

void printTable(const QList<ScanItem>& items, FILE* out, std::optional<qint64> reclaimable) {
    const QList<ScanItem> sorted = largestFirst(items);
    // 8 is the length of the "CATEGORY" heading, so the column is never narrower than its own
    // title.
    qsizetype categoryWidth = 8;
    for (const ScanItem& item : sorted)
        categoryWidth = std::max(categoryWidth, title(item.category).size());
    const QString header = QStringLiteral("%1  %2  %3  %4")
                               .arg(QStringLiteral("SIZE"), 10)
                               .arg(QStringLiteral("RISK"), -6)
                               .arg(QStringLiteral("CATEGORY"), -int(categoryWidth))
                               .arg(QStringLiteral("PATH"));
    std::fprintf(out, "%s\n", header.toUtf8().constData());
    qint64 total = 0;
    for (const ScanItem& item : sorted) {
        total += item.size;
        // A negative width aligns left, a positive one right. The path is filled in last: a "%1"
        // in a file name would otherwise be taken for a placeholder by a later arg().
        const QString line = QStringLiteral("%1  %2  %3  %4")
                                 .arg(byteText(item.size), 10)
                                 .arg(rawValue(item.risk), -6)
                                 .arg(title(item.category), -int(categoryWidth))
                                 .arg(terminalText(trimmedPath(item)));
        std::fprintf(out, "%s\n", line.toUtf8().constData());
    }
    QString line = QStringLiteral("Total: ") + byteText(reclaimable.value_or(total)) +
                   QStringLiteral(" in ") + countedNoun(sorted.size(), QStringLiteral("item"));
    // With item sizes adding up to 5 GB and 3 GB reclaimable, the line shows 3 GB as the total and
    // names the other 2 GB as shared. Without `reclaimable`, the plain sum is shown and nothing is
    // added.
    if (reclaimable && *reclaimable < total)
        line += QStringLiteral(" \u2014 ") + sharedText(total - *reclaimable);
    std::fprintf(out, "%s\n", line.toUtf8().constData());
}

void printJsonLines(const QList<ScanItem>& items, const QSet<QByteArray>& selection, FILE* out,
                    const std::optional<QList<CleanupCategory>>& notScanned) {
    for (const ScanItem& item : largestFirst(items)) {
        QJsonObject object{
            {QStringLiteral("category"), rawValue(item.category)},
            {QStringLiteral("risk"), rawValue(item.risk)},
            {QStringLiteral("bytes"), item.size},
            {QStringLiteral("modified"),
             item.modified ? QJsonValue(isoDate(*item.modified)) : QJsonValue()},
            {QStringLiteral("path"), QString::fromUtf8(trimmedPath(item))},
            {QStringLiteral("displayName"), item.displayName},
            {QStringLiteral("note"), item.note ? QJsonValue(*item.note) : QJsonValue()},
            {QStringLiteral("selected"), selection.contains(item.id())},
        };
        const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
        std::fprintf(out, "%s\n", line.constData());
    }
    // Tests whether the list was given, not whether it has entries: an empty list still prints the
    // incomplete line.
    if (notScanned) {
        QJsonArray raw;
        for (CleanupCategory c : *notScanned)
            raw.append(rawValue(c));
        const QJsonObject object{{QStringLiteral("incomplete"), true},
                                 {QStringLiteral("notScanned"), raw}};
        std::fprintf(out, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    }
}

void printUnreadableJsonLines(const QList<FilePath>& folders, FILE* out) {
    for (const FilePath& folder : folders) {
        const QJsonObject object{{QStringLiteral("unreadable"), QString::fromUtf8(folder)}};
        std::fprintf(out, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    }
}
