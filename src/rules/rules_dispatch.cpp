#include "rules/rules.h"

#include <algorithm>

namespace Rules {

namespace {

QList<ScanItem> runRule(ScanUnit unit) {
    switch (unit) {
    case ScanUnit::derivedData:
        return derivedDataItems();
    case ScanUnit::deviceSupport:
        return deviceSupportItems();
    case ScanUnit::simulators:
        return unavailableSimulatorItems();
    case ScanUnit::xcodeExtras:
        return xcodeExtraItems();
    case ScanUnit::archives:
        return archiveItems();
    case ScanUnit::devCaches:
        return devCacheItems();
    case ScanUnit::appCaches:
        return appCacheItems();
    case ScanUnit::projects:
        return projectItems();
    case ScanUnit::installers:
        return installerItems();
    case ScanUnit::logs:
        return logItems();
    case ScanUnit::backups:
        return backupItems();
    }
    return {};
}

} // namespace

QList<ScanItem> items(ScanUnit unit) {
    QList<ScanItem> found = runRule(unit);
    found.removeIf([](const ScanItem& item) {
        return item.kind != ScanItem::Kind::unavailableSimulators && !isSafeToClean(item.url);
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    return found;
}

} // namespace Rules
