#pragma once

#include "core/guard.h"
#include "core/home.h"
#include "core/scan_item.h"
#include "core/scan_unit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where developer leftovers live. Everything here is stateless apart from the constants that
// are computed once per process (the home folder, the protected locations).
namespace Rules {

class ProjectSurvey;

// The unit's items: the rule's result with every path the guard refuses dropped (the synthetic
// simulators item excepted), ordered largest first, stable for equal sizes. Synchronous: the
// scan driver calls it on a pool thread. The units of one scan share one survey of the
// projects; without one, the unit makes its own.
QList<ScanItem> items(ScanUnit unit);
QList<ScanItem> items(ScanUnit unit, const ProjectSurvey& survey);

// A runner for one scan: its units share one survey of the projects.
std::function<QList<ScanItem>(ScanUnit)> runnerForOneScan();

struct Classification {
    Risk risk = Risk::safe;
    QString note;
};
using Classifier = std::function<std::optional<Classification>(const FilePath& child)>;

// The direct children of `folder` as items, in listing order.
QList<ScanItem> topLevelItems(const FilePath& folder, CleanupCategory category, qint64 minimumBytes,
                              const Classifier& classify);

struct ToolResult {
    int status = 0;
    QString output;
};
// Runs an executable by its full path with the arguments (no shell), stderr discarded; nothing
// when it cannot be started.
std::optional<ToolResult> runTool(const QString& executable, const QStringList& arguments);

// The path's own modification time (links not followed), whole seconds.
std::optional<Timestamp> modificationDate(const FilePath& path);

struct ListedEntry {
    FilePath path;
    QByteArray name;
    bool isDirectory = false;
    bool isSymbolicLink = false;
};
// A folder's direct children, hidden ones included; a folder that cannot be listed is empty.
QList<ListedEntry> listFolder(const FilePath& folder);

// Does a fixed location exist as a real folder (a link to a folder does not count)?
bool folderExists(const FilePath& path);

// The outside tools, always started by these full paths; the rules that use them also take a
// stand-in path so tests can feed them known output.
inline constexpr char simulatorControlTool[] = "/usr/bin/xcrun";
inline constexpr char zipListingTool[] = "/usr/bin/zipinfo";

// Does the zip archive hold an application bundle (".app/Contents/" within the first 400 lines
// of its listing)?
bool zipContainsApp(const FilePath& archive,
                    const QString& tool = QString::fromLatin1(zipListingTool));

// The rules.
QList<ScanItem> derivedDataItems();
QList<ScanItem> deviceSupportItems();
QList<ScanItem> unavailableSimulatorItems();
QList<ScanItem> unavailableSimulatorItems(const QString& tool);
QList<ScanItem> xcodeExtraItems();
QList<ScanItem> archiveItems();
QList<ScanItem> devCacheItems();
QList<ScanItem> appCacheItems();
QList<ScanItem> projectItems();
// The same with the clock given: idleness is measured against `now` (seconds).
QList<ScanItem> projectItems(Timestamp now);
QList<ScanItem> projectItems(const ProjectSurvey& survey);
// Compiler caches, and the build output of idle projects.
QList<ScanItem> buildCacheItems(const ProjectSurvey& survey);
// Installed language versions that nothing uses.
QList<ScanItem> toolchainItems(const ProjectSurvey& survey);
QList<ScanItem> installerItems();
QList<ScanItem> installerItems(const QString& zipTool);
// The outside tools the installer rule asks, by full path.
struct InstallerTools {
    QString zipListing = QString::fromLatin1(zipListingTool);
    QString debianQuery = QStringLiteral("/usr/bin/dpkg-query");
    QString debianArchive = QStringLiteral("/usr/bin/dpkg-deb");
    QString rpm = QStringLiteral("/usr/bin/rpm");
};
QList<ScanItem> installerItems(const InstallerTools& tools);
QList<ScanItem> logItems();
QList<ScanItem> backupItems();

} // namespace Rules
