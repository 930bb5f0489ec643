#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"

#include <QList>
#include <QString>

#include <array>

// One independent job of a scan; each serves one rule and fills fixed categories.
enum class ScanUnit {
    derivedData,
    deviceSupport,
    simulators,
    xcodeExtras,
    archives,
    devCaches,
    appCaches,
    projects,
    installers,
    logs,
    backups,
    buildCaches,
    toolchains,
    trash,
    containers,
};

inline constexpr int scanUnitCount = 15;

const std::array<ScanUnit, scanUnitCount>& allScanUnits();
// The categories the unit fills, as their records say.
QList<CleanupCategory> categories(ScanUnit unit);
QString unitName(ScanUnit unit);
