#pragma once

#include "core/scan_item.h"
#include "core/scan_unit.h"
#include "scan/scan_batch.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <cstdio>
#include <optional>

// Progress lines on standard error while units finish; silent when it is not a terminal.
class ScanProgress {
public:
    explicit ScanProgress(bool enabled) : enabled_(enabled) {}
    void begin();
    void unitDone(const ScanBatch& batch);
    void end();

private:
    bool enabled_;
    int done_ = 0;
};

// Largest first: size, risk, category, path, then a total line. With `reclaimable` (a clean's
// plan), the total is what removing the items frees, and the part of their sizes shared with
// files that stay is named.
void printTable(const QList<ScanItem>& items, FILE* out,
                std::optional<qint64> reclaimable = std::nullopt);

// One JSON object per line and item; after a stopped scan, a last line
// {"incomplete": true, "notScanned": [raw category values]}.
void printJsonLines(const QList<ScanItem>& items, const QSet<QByteArray>& selection, FILE* out,
                    const std::optional<QList<CleanupCategory>>& notScanned = std::nullopt);
// Before the items, one line {"unreadable": path} per folder the scan could not read.
void printUnreadableJsonLines(const QList<FilePath>& folders, FILE* out);

// A path or name made safe for one line of terminal text: invalid UTF-8 becomes replacement
// characters, control characters (a newline in a file name) become visible escapes.
QString terminalText(const QByteArray& bytes);
