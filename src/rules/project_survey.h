#pragma once

#include "model/scan_item.h"
#include "rules/rules.h"

#include <QList>
#include <QSet>

#include <mutex>
#include <optional>

namespace Rules {

// A project untouched this long (182 days, in seconds) no longer needs its dependencies and
// build output at hand.
inline constexpr qint64 idleProjectAfter = 15'724'800;

// A project folder found under the project roots, with what several rules read of it.
struct SurveyedProject {
    FilePath folder;
    // The folder's direct children, as listed when the project was recognised.
    QList<ListedEntry> entries;
    // The newest date inside, dependency and build folders left out, else the folder's own;
    // absent only when neither can be read.
    std::optional<Timestamp> lastActivity;
};

// The projects of the home's project roots, searched and dated once and shared by every rule
// of one scan that needs them: the project, build-output and toolchain rules run on their own
// threads, and whichever asks first pays for the walk while the others wait for its result.
class ProjectSurvey {
public:
    const QList<SurveyedProject>& projects() const;

private:
    mutable std::once_flag once_;
    mutable QList<SurveyedProject> projects_;
};

// The projects under the project roots (each with its listing, not yet dated), breadth first.
QList<SurveyedProject> findProjects();

// Folder names no project search descends into: dependencies, build output, bundles.
const QSet<QByteArray>& foldersNeverSearched();

} // namespace Rules
