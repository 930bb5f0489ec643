#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"

#include <QList>
#include <QString>

#include <array>

// One independent job of a scan; each runs one rule (its row in rules/rules_dispatch.cpp) and
// fills the categories whose records name it.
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

// The last unit counts them all: a unit added after it moves this line along.
inline constexpr int scanUnitCount = int(ScanUnit::containers) + 1;

const std::array<ScanUnit, scanUnitCount>& allScanUnits();
// The categories the unit fills, as their records say.
QList<CleanupCategory> categories(ScanUnit unit);
QString unitName(ScanUnit unit);
