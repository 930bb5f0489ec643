/*
 * Lists the scan units and maps each to its name and to the categories whose records point to it.
 * Names are found by position, so their order must match the enum's.
 */
#include "core/scan_unit.h"

#include "core/category_record.h"

namespace {

// By unit, as their cases are named.
constexpr const char* names[] = {
    "derivedData", "deviceSupport", "simulators", "xcodeExtras", "archives",
    "devCaches",   "appCaches",     "projects",   "installers",  "logs",
    "backups",     "buildCaches",   "toolchains", "trash",       "containers",
};

// Catches a missing or extra name at build time, but not two names in the wrong order.
static_assert(std::size(names) == scanUnitCount, "one name per scan unit");

} // namespace

const std::array<ScanUnit, scanUnitCount>& allScanUnits() {
    // Built on the first call; later calls return the same array.
    static const std::array<ScanUnit, scanUnitCount> all = [] {
        std::array<ScanUnit, scanUnitCount> units{};
        for (int i = 0; i < scanUnitCount; ++i)
            units[i] = static_cast<ScanUnit>(i);
        return units;
    }();
    return all;
}

QList<CleanupCategory> categories(ScanUnit unit) {
    QList<CleanupCategory> filled;
    for (const CategoryRecord& record : categoryRecords()) {
        if (record.unit == unit)
            filled.append(record.category);
    }
    return filled;
}

QString unitName(ScanUnit unit) {
    return QString::fromLatin1(names[static_cast<int>(unit)]);
}
