#include "rules/rules.h"

#include "rules/project_survey.h"


#include <algorithm>
#include <memory>

namespace Rules {

namespace {

QList<ScanItem> runRule(ScanUnit unit, const ProjectSurvey& survey) {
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
        return projectItems(survey);
    case ScanUnit::installers:
        return installerItems();
    case ScanUnit::logs:
        return logItems();
    case ScanUnit::backups:
        return backupItems();
    case ScanUnit::buildCaches:
        return buildCacheItems(survey);
    case ScanUnit::toolchains:
        return toolchainItems(survey);
    }
    return {};
}

} // namespace

QList<ScanItem> items(ScanUnit unit) {
    return items(unit, ProjectSurvey());
}

std::function<QList<ScanItem>(ScanUnit)> runnerForOneScan() {
    return [survey = std::make_shared<const ProjectSurvey>()](ScanUnit unit) {
        return items(unit, *survey);
    };
}

QList<ScanItem> items(ScanUnit unit, const ProjectSurvey& survey) {
    QList<ScanItem> found = runRule(unit, survey);
    found.removeIf([](const ScanItem& item) {
        return item.kind != ScanItem::Kind::unavailableSimulators && !isSafeToClean(item.url);
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    return found;
}

} // namespace Rules
