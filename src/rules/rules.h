#pragma once

#include "core/guard.h"
#include "core/scan_context.h"
#include "core/scan_item.h"
#include "core/scan_unit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Where developer leftovers live. Everything here is stateless: where to look (the home, the
// platform folders, the outside tools) comes from the scan context each rule is given.
namespace Rules {

class ProjectSurvey;

// The unit's items: the rule's result with every path the guard refuses dropped (what an
// outside tool removes is no path and passes), and every item the user excluded, ordered
// largest first, stable for equal sizes.
// Synchronous: the scan driver calls it on a pool thread. The units of one scan share one survey of
// the projects; without one, the unit makes its own.
QList<ScanItem> items(ScanUnit unit, const Core::ScanContext& context);
QList<ScanItem> items(ScanUnit unit, const ProjectSurvey& survey);

// A runner for one scan of the context's home: its units share one survey of the projects.
std::function<QList<ScanItem>(ScanUnit)> runnerForOneScan(const Core::ScanContext& context);

// Does the zip archive hold an application bundle (".app/Contents/" within the first 400 lines
// of the listing that `tool`, the zip listing tool, prints)?
bool zipContainsApp(const Core::ScanContext& context, const FilePath& archive, const QString& tool);

// The rules. The outside tools they start are the context's.
QList<ScanItem> derivedDataItems(const Core::ScanContext& context);
QList<ScanItem> deviceSupportItems(const Core::ScanContext& context);
QList<ScanItem> unavailableSimulatorItems(const Core::ScanContext& context);
QList<ScanItem> xcodeExtraItems(const Core::ScanContext& context);
QList<ScanItem> archiveItems(const Core::ScanContext& context);
QList<ScanItem> devCacheItems(const Core::ScanContext& context);
QList<ScanItem> appCacheItems(const Core::ScanContext& context);
QList<ScanItem> projectItems(const Core::ScanContext& context);
// The same with the clock given: idleness is measured against `now` (seconds).
QList<ScanItem> projectItems(const Core::ScanContext& context, Timestamp now);
QList<ScanItem> projectItems(const ProjectSurvey& survey);
// Compiler caches, and the build output of idle projects.
QList<ScanItem> buildCacheItems(const ProjectSurvey& survey);
// Installed language versions that nothing uses.
QList<ScanItem> toolchainItems(const ProjectSurvey& survey);
QList<ScanItem> installerItems(const Core::ScanContext& context);
// The same with the clock given: what came in the last 7 days before `now` is kept for review.
QList<ScanItem> installerItems(const Core::ScanContext& context, Timestamp now);
QList<ScanItem> logItems(const Core::ScanContext& context);
QList<ScanItem> backupItems(const Core::ScanContext& context);
// The entries of the user's Trash folders that the scan covers.
QList<ScanItem> trashItems(const Core::ScanContext& context);

} // namespace Rules
