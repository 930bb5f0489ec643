#pragma once

#include "core/scan_item.h"
#include "core/scan_unit.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <cstdio>

// What a list of items adds up to: `bytes` counts an item inside another listed item once (with
// the outer one), `reclaimable` is what removing them all frees (a file whose other names stay
// frees nothing).
struct ListTotals {
    qint64 count = 0;
    qint64 bytes = 0;
    qint64 reclaimable = 0;
    bool complete = true; // the scan ran to its end
};

// The order of every listing: largest first, equal sizes by path, then by category, so the same
// home lists the same way every time.
QList<ScanItem> listingOrder(QList<ScanItem> items);

// The items as a table (size, risk, category, path) in listing order, then the total line.
void printTable(const QList<ScanItem>& items, const ListTotals& totals, FILE* out);
// "Total: 83.9 MB in 12 items", and the part shared with files that stay when there is one.
void printTotalLine(const ListTotals& totals, FILE* out);

// A path or name made safe for one line of terminal text: invalid UTF-8 becomes replacement
// characters, control characters (a newline in a file name) become visible escapes.
QString terminalText(const QByteArray& bytes);
