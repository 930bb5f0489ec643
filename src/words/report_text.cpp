/*
 * Writes the scan's results as CSV, and the sentences that tell what is missing from them. The
 * report is a heading, the items from largest to smallest, a row for each unreadable folder and,
 * for a stopped scan, a closing row. All rows keep the heading's eight columns, so a change to the
 * columns has to be made in the heading, in reportRow and in the comma counts of the two special
 * rows.
 */
#include "words/report_text.h"

#include "core/byte_text.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

// A spreadsheet evaluates a cell that begins like a formula; a device name is any text its owner
// typed, so such a start is kept as text by the apostrophe spreadsheets read that way.
bool looksLikeFormula(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front());
}

// The order matters: the apostrophe goes inside the quotes, and inner quotes are doubled before
// the outer pair is added, or that pair would be doubled too. The text =A "b" becomes "'=A ""b""".
QString quoted(const QString& text) {
    QString escaped = looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString isoDate(Timestamp seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

QString reportRow(const ScanItem& item, const QSet<QByteArray>& selection) {
    // The cells left unquoted are fixed words, digits or an ISO date, none of which holds a comma
    // or a quote. An unknown date leaves its cell empty but keeps its comma.
    const QStringList fields = {
        quoted(title(item.category)),
        item.risk == Risk::review ? QStringLiteral("review") : QStringLiteral("safe"),
        selection.contains(item.id()) ? QStringLiteral("yes") : QStringLiteral("no"),
        QString::number(item.size),
        quoted(byteText(item.size)),
        item.modified ? isoDate(*item.modified) : QString(),
        quoted(displayText(trimmedPath(item))),
        quoted(item.note.value_or(QString())),
    };
    return fields.join(QLatin1Char(','));
}

QString incompleteText(const Incomplete& incomplete) {
    QStringList titles;
    for (CleanupCategory c : incomplete.notScanned)
        titles.append(title(c));
    QString text =
        QStringLiteral("The scan was stopped before it finished \u2014 these results are "
                       "incomplete");
    if (!titles.isEmpty())
        text += QStringLiteral(" (not scanned: ") + titles.join(QStringLiteral(", ")) +
                QLatin1Char(')');
    return text + QLatin1Char('.');
}

QString unreadableText(qsizetype count) {
    return countedNoun(count, QStringLiteral("folder")) +
           QStringLiteral(" could not be read \u2014 what they hold is not in these results:");
}

QString reportText(const QList<ScanItem>& items, const QSet<QByteArray>& selection,
                   const std::optional<Incomplete>& incomplete, const QList<FilePath>& unreadable) {
    QList<ScanItem> sorted = items;
    // Sorts a copy, as the caller's list is const; stable, so items of equal size keep the order
    // they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    QString text =
        QStringLiteral("category,risk,selected,size_bytes,size,last_modified,path,note\n");
    for (const ScanItem& item : sorted) {
        text += reportRow(item, selection);
        text += QLatin1Char('\n');
    }
    for (const FilePath& folder : unreadable) {
        // Six commas step over risk, selected, both sizes and the date, which puts the folder in
        // the seventh column, path.
        text += QStringLiteral("\"Could not be read\",,,,,,") + quoted(displayText(folder)) +
                QStringLiteral(",\"Its contents are not in this report\"\n");
    }
    if (incomplete)
        text += QStringLiteral(",,,,,,,") + quoted(incompleteText(*incomplete)) + QLatin1Char('\n');
    return text;
}

QString reportFileName(const QDate& date) {
    // No spaces: the name is typed in terminals and passed to scripts as often as clicked.
    return QStringLiteral("halcyra-report-") + date.toString(Qt::ISODate) + QStringLiteral(".csv");
}
