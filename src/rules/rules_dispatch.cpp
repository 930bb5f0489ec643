/*
 * Turns a scan unit into its final list of items. Callers with only a context get a survey built
 * for them, for one call or for a runner's whole life, and both ways end in the overload that
 * takes a survey. That one runs the unit's rule, drops what the guard or the user's exclusions
 * refuse, records the entry behind each remaining path and sorts by size.
 */
#include "rules/rules.h"

#include "rules/container_engines.h"
#include "rules/project_survey.h"

#include <algorithm>
#include <memory>

namespace Rules {

namespace {

QList<ScanItem> runRule(ScanUnit unit, const ProjectSurvey& survey) {
    const Core::ScanContext& context = survey.context();
    switch (unit) {
    case ScanUnit::derivedData:
        return derivedDataItems(context);
    case ScanUnit::deviceSupport:
        return deviceSupportItems(context);
    case ScanUnit::simulators:
        return unavailableSimulatorItems(context);
    case ScanUnit::xcodeExtras:
        return xcodeExtraItems(context);
    case ScanUnit::archives:
        return archiveItems(context);
    case ScanUnit::devCaches:
        return devCacheItems(context);
    case ScanUnit::appCaches:
        return appCacheItems(context);
    case ScanUnit::projects:
        return projectItems(survey);
    case ScanUnit::installers:
        return installerItems(context, survey.now());
    case ScanUnit::logs:
        return logItems(context);
    case ScanUnit::backups:
        return backupItems(context);
    case ScanUnit::buildCaches:
        return buildCacheItems(survey);
    case ScanUnit::toolchains:
        return toolchainItems(survey);
    case ScanUnit::trash:
        return trashItems(context);
    case ScanUnit::containers:
        return containerItems(context);
    }
    return {};
}

} // namespace

QList<ScanItem> items(ScanUnit unit, const Core::ScanContext& context) {
    // The temporary survey lives until this full expression ends, so the reference stays valid for
    // the whole call.
    return items(unit, ProjectSurvey(context));
}

std::function<QList<ScanItem>(ScanUnit)> runnerForOneScan(const Core::ScanContext& context) {
    // std::function needs a copyable callable; with the shared pointer, copies of the runner use
    // one survey, which lives as long as the last of them.
    return [survey = std::make_shared<const ProjectSurvey>(context)](ScanUnit unit) {
        return items(unit, *survey);
    };
}

QList<ScanItem> items(ScanUnit unit, const ProjectSurvey& survey) {
    QList<ScanItem> found = runRule(unit, survey);
    const Core::ScanContext& context = survey.context();
    // The guard is asked about path items only, while an exclusion applies to every kind through
    // its url.
    found.removeIf([&context](const ScanItem& item) {
        return (item.kind == ScanItem::Kind::path && !Core::isSafeToClean(item.url, context)) ||
               context.isExcluded(item.url);
    });
    // What is offered is this entry; an item gone meanwhile is not offered at all.
    for (ScanItem& item : found) {
        if (item.kind == ScanItem::Kind::path)
            item.seen = seenEntryAt(item.url);
    }
    // Items of other kinds never had `seen` filled in above, so without the kind test they would
    // all be dropped here.
    found.removeIf(
        [](const ScanItem& item) { return item.kind == ScanItem::Kind::path && !item.seen; });
    std::stable_sort(found.begin(), found.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    return found;
}

} // namespace Rules
