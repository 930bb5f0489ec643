#pragma once

#include "core/scan_item.h"
#include "core/scan_unit.h"
#include "scan/disk_sizer.h"
#include "scan/unreadable_folders.h"

#include <QList>
#include <QSet>

// What one unit of a scan found, handed from its worker to the model in one piece.
struct ScanBatch {
    ScanUnit unit = ScanUnit::derivedData;
    QList<ScanItem> items;
    // The folders the unit could not read, by identity, with their paths.
    UnreadableFolders unreadable = {};
};
