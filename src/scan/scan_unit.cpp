/*
 * Holds the fixed tables of scan units: the list to start, the categories each unit maps to, and a
 * text name. A new unit must be added to all three, together with scanUnitCount.
 */
#include "scan_unit.h"

const std::array<ScanUnit, scanUnitCount>& allScanUnits() {
    // ScanStream starts one worker per entry and expects scanUnitCount batches before it finishes,
    // so each unit belongs here exactly once. The order decides only which worker is started
    // first.
    static const std::array<ScanUnit, scanUnitCount> all = {
        ScanUnit::derivedData, ScanUnit::deviceSupport, ScanUnit::simulators, ScanUnit::xcodeExtras,
        ScanUnit::archives,    ScanUnit::devCaches,     ScanUnit::appCaches,  ScanUnit::projects,
        ScanUnit::installers,  ScanUnit::logs,          ScanUnit::backups,
    };
    return all;
}

QList<CleanupCategory> categories(ScanUnit unit) {
    switch (unit) {
    case ScanUnit::derivedData:
        return {CleanupCategory::derivedData};
    case ScanUnit::deviceSupport:
        return {CleanupCategory::deviceSupport};
    case ScanUnit::simulators:
        return {CleanupCategory::simulators};
    case ScanUnit::xcodeExtras:
        return {CleanupCategory::xcodeExtras};
    case ScanUnit::archives:
        return {CleanupCategory::archives};
    case ScanUnit::devCaches:
        return {CleanupCategory::devCaches};
    case ScanUnit::appCaches:
        return {CleanupCategory::appCaches};
    case ScanUnit::projects:
        return {CleanupCategory::nodeModules, CleanupCategory::oldProjects};
    case ScanUnit::installers:
        return {CleanupCategory::installers};
    case ScanUnit::logs:
        return {CleanupCategory::logs};
    case ScanUnit::backups:
        return {CleanupCategory::backups};
    }
    return {};
}

QString unitName(ScanUnit unit) {
    // Indexed by the enum's value, so the order must follow its declaration. Too few strings would
    // still compile and leave null pointers at the end.
    static const char* const names[scanUnitCount] = {
        "derivedData", "deviceSupport", "simulators", "xcodeExtras", "archives", "devCaches",
        "appCaches",   "projects",      "installers", "logs",        "backups",
    };
    return QString::fromLatin1(names[static_cast<int>(unit)]);
}
