/*
 * Turns one scan unit into its finished list of items. The overload that takes a context builds a
 * survey and passes it to the one that takes a survey, which finds the unit's rule in a table,
 * runs it, then filters, stamps and sorts the result. The survey carries the context and the clock
 * the rules need. runnerForOneScan follows the same path but keeps one survey alive between calls.
 */
#include "rules/rules.h"

#include "core/enum_table.h"
#include "rules/container_engines.h"
#include "rules/project_survey.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace Rules {

namespace {

// The rule of each scan unit, in the order of the units: a unit without its row does not compile.
struct UnitRule {
    ScanUnit unit;
    QList<ScanItem> (*items)(const ProjectSurvey& survey);
};

// Lambdas without captures convert to plain function pointers, so rules with different parameters
// share one signature and the table stays constexpr.
constexpr UnitRule unitRules[] = {
    {ScanUnit::derivedData, [](const ProjectSurvey& s) { return derivedDataItems(s.context()); }},
    {ScanUnit::deviceSupport,
     [](const ProjectSurvey& s) { return deviceSupportItems(s.context()); }},
    {ScanUnit::simulators,
     [](const ProjectSurvey& s) { return unavailableSimulatorItems(s.context()); }},
    {ScanUnit::xcodeExtras, [](const ProjectSurvey& s) { return xcodeExtraItems(s.context()); }},
    {ScanUnit::archives, [](const ProjectSurvey& s) { return archiveItems(s.context()); }},
    {ScanUnit::devCaches, [](const ProjectSurvey& s) { return devCacheItems(s.context()); }},
    {ScanUnit::appCaches, [](const ProjectSurvey& s) { return appCacheItems(s.context()); }},
    {ScanUnit::projects, [](const ProjectSurvey& s) { return projectItems(s); }},
    {ScanUnit::installers,
     [](const ProjectSurvey& s) { return installerItems(s.context(), s.now()); }},
    {ScanUnit::logs, [](const ProjectSurvey& s) { return logItems(s.context()); }},
    {ScanUnit::backups, [](const ProjectSurvey& s) { return backupItems(s.context()); }},
    {ScanUnit::buildCaches, [](const ProjectSurvey& s) { return buildCacheItems(s); }},
    {ScanUnit::toolchains, [](const ProjectSurvey& s) { return toolchainItems(s); }},
    {ScanUnit::trash, [](const ProjectSurvey& s) { return trashItems(s.context()); }},
    {ScanUnit::containers, [](const ProjectSurvey& s) { return containerItems(s.context()); }},
};

static_assert(std::size(unitRules) == scanUnitCount, "one rule per scan unit");

// runRule uses the enum's value as the index, so two swapped rows would run each other's rule
// although the row count still fits.
static_assert(rowsFollowEnum(unitRules, &UnitRule::unit), "rules follow the units");

QList<ScanItem> runRule(ScanUnit unit, const ProjectSurvey& survey) {
    return unitRules[static_cast<int>(unit)].items(survey);
}

} // namespace

QList<ScanItem> items(ScanUnit unit, const Core::ScanContext& context) {
    return items(unit, ProjectSurvey(context));
}

std::function<QList<ScanItem>(ScanUnit)> runnerForOneScan(const Core::ScanContext& context) {
    // A std::function must be copyable; the shared pointer lets its copies use one survey, which
    // lives until the last copy is gone.
    return [survey = std::make_shared<const ProjectSurvey>(context)](ScanUnit unit) {
        return items(unit, *survey);
    };
}

QList<ScanItem> items(ScanUnit unit, const ProjectSurvey& survey) {
    QList<ScanItem> found = runRule(unit, survey);
    const Core::ScanContext& context = survey.context();
    found.removeIf([&context](const ScanItem& item) {
        return (item.kind == ScanItem::Kind::path && !Core::isSafeToClean(item.url, context)) ||
               context.isExcluded(item.url);
    });
    // What is offered is this entry; an item gone meanwhile is not offered at all.
    for (ScanItem& item : found) {
        // Runs after the filter, so refused and excluded paths are not looked up. Items of another
        // kind get no entry here, and the next step does not ask for one.
        if (item.kind == ScanItem::Kind::path)
            item.seen = seenEntryAt(item.url);
    }
    found.removeIf(
        [](const ScanItem& item) { return item.kind == ScanItem::Kind::path && !item.seen; });
    // Sizes 5, 9, 5 come out as 9, 5, 5, with the two fives still in the rule's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    return found;
}

} // namespace Rules
