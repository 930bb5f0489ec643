#pragma once

#include "core/scan_item.h"
#include "core/scan_unit.h"

#include <QList>

#include <cstdio>

// The one updating status line on standard error while a scan runs: items found, their bytes and
// the units still running, of those that can find anything on this system. Silent unless
// enabled (standard error is a terminal and the user did not ask for quiet).
class ScanProgress {
public:
    ScanProgress(bool enabled, const FilePath& home, FILE* out = stderr);
    void show(qint64 items, qint64 bytes);
    void unitDone(ScanUnit unit, qint64 items, qint64 bytes);
    // Clears the line.
    void end();

    // The units whose categories can find anything for `home` here.
    static QList<ScanUnit> unitsThatApply(const FilePath& home);

private:
    bool enabled_;
    FILE* out_;
    QList<ScanUnit> running_;
};
