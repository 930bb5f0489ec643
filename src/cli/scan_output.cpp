#include "cli/scan_output.h"

#include "core/byte_text.h"

#include <algorithm>

QString terminalText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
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

QList<ScanItem> listingOrder(QList<ScanItem> items) {
    std::sort(items.begin(), items.end(), [](const ScanItem& a, const ScanItem& b) {
        if (a.size != b.size)
            return a.size > b.size;
        const FilePath pathA = trimmedPath(a);
        const FilePath pathB = trimmedPath(b);
        if (pathA != pathB)
            return pathA < pathB;
        return a.category < b.category;
    });
    return items;
}

void printTotalLine(const ListTotals& totals, FILE* out) {
    QString line = QStringLiteral("Total: ") + byteText(totals.reclaimable) +
                   QStringLiteral(" in ") + countedNoun(totals.count, QStringLiteral("item"));
    if (totals.reclaimable < totals.bytes)
        line += QStringLiteral(" \u2014 ") + sharedText(totals.bytes - totals.reclaimable);
    std::fprintf(out, "%s\n", line.toUtf8().constData());
}

void printTable(const QList<ScanItem>& items, const ListTotals& totals, FILE* out) {
    const QList<ScanItem> sorted = listingOrder(items);
    qsizetype categoryWidth = 8;
    for (const ScanItem& item : sorted)
        categoryWidth = std::max(categoryWidth, title(item.category).size());
    const QString header = QStringLiteral("%1  %2  %3  %4")
                               .arg(QStringLiteral("SIZE"), 10)
                               .arg(QStringLiteral("RISK"), -6)
                               .arg(QStringLiteral("CATEGORY"), -int(categoryWidth))
                               .arg(QStringLiteral("PATH"));
    std::fprintf(out, "%s\n", header.toUtf8().constData());
    for (const ScanItem& item : sorted) {
        const QString line = QStringLiteral("%1  %2  %3  %4")
                                 .arg(byteText(item.size), 10)
                                 .arg(rawValue(item.risk), -6)
                                 .arg(title(item.category), -int(categoryWidth))
                                 .arg(terminalText(trimmedPath(item)));
        std::fprintf(out, "%s\n", line.toUtf8().constData());
    }
    printTotalLine(totals, out);
}
