#pragma once

#include "core/scan_item.h"
#include "rules/build_outputs.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"

#include <QList>
#include <QSet>

#include <mutex>
#include <optional>
#include <vector>

namespace Rules {

// A project folder found under the project roots, with what several rules read of it.
struct SurveyedProject {
    FilePath folder;
    // The folder's direct children, as listed when the project was recognised.
    QList<ListedEntry> entries;
};

enum class ProjectAge { active, idle, dormant };

struct MeasuredFolder {
    FilePath path;
    qint64 bytes = 0;
    HardLinks links;
};

struct MeasuredOutput {
    BuildOutput output;
    qint64 bytes = 0;
    HardLinks links;
};

// What the project, build-output and move rules need of one project, from one walk of it.
struct ProjectMeasurement {
    // The newest date inside, dependency and build folders left out, else the folder's own;
    // absent only when neither can be read. Dates the idle project's dependencies and output.
    std::optional<Timestamp> lastActivity;
    // The same with only what package managers fill left out: build and editor folders count.
    // Dates the project as a whole, which is never older than what a person wrote in it. Told
    // only for a project idle by lastActivity; the same as lastActivity otherwise.
    std::optional<Timestamp> lastWritten;
    ProjectAge age = ProjectAge::active;
    // Dormant: the whole folder, each file once, and its files with several names.
    qint64 bytes = 0;
    HardLinks links;
    // Idle: its node_modules folders, each measured on its own.
    QList<MeasuredFolder> nodeModules;
    // Idle: the build output among its direct children.
    QList<MeasuredOutput> buildOutputs;
    // The version files the walk passed, at any depth (see version_files.h).
    QList<FilePath> versionFiles;
    // The walk read every folder it entered: no version file can lie unseen in the project.
    bool readWhole = false;
    // Active or idle: the folders that hold an entry named CACHEDIR.TAG, found by the walk or
    // directly in a folder it left out; whether the tag is a valid one is not checked yet.
    QList<FilePath> cacheTagFolders;
};

// What the project search passed besides projects.
struct SearchTrail {
    // The folders it started from.
    QList<FilePath> roots;
    // The version files in the folders it listed, projects' own included.
    QList<FilePath> versionFiles;
};

// The version files the search and the walks passed, and whether they read every folder below
// the project roots: when not (or the scan was stopped), one may lie unseen.
struct PassedVersionFiles {
    QList<FilePath> roots;
    QList<FilePath> files;
    bool complete = false;
};

// The projects of the home's project roots, found, listed and measured once per scan and
// shared by every rule that needs them: the project, build-output and toolchain rules run on
// their own threads, and whichever asks first pays while the others wait for its result. The
// measuring is spread over a few threads, one project at a time each, and walks every folder
// of a project once: the walk that dates a project also sizes what it offers.
class ProjectSurvey {
public:
    // The projects of the context's home; idleness is told against `now` (seconds).
    ProjectSurvey(const Core::ScanContext& context, Timestamp now);
    explicit ProjectSurvey(const Core::ScanContext& context);
    ~ProjectSurvey();
    ProjectSurvey(const ProjectSurvey&) = delete;
    ProjectSurvey& operator=(const ProjectSurvey&) = delete;

    Timestamp now() const { return now_; }
    const Core::ScanContext& context() const { return context_; }
    // Found and listed, not yet measured.
    const QList<SurveyedProject>& projects() const;
    // One per project, in the order of projects().
    const std::vector<ProjectMeasurement>& measurements() const;
    // Waits for the measurements.
    PassedVersionFiles versionFiles() const;

private:
    Core::ScanContext context_;
    Timestamp now_;
    mutable std::once_flag found_;
    mutable std::once_flag measured_;
    mutable QList<SurveyedProject> projects_;
    mutable SearchTrail trail_;
    mutable bool searchReadAll_ = false;
    mutable std::vector<ProjectMeasurement> measurements_;
    // The folders the search left open for the walks, one per project, -1 where none.
    mutable std::vector<int> openFolders_;
};

// The projects under the project roots (each with its listing), breadth first. With
// `openFolders`, the first few projects' folders stay open there, one entry per project, -1
// for the others. With `trail`, what else it passed.
QList<SurveyedProject> findProjects(const Core::ScanContext& context,
                                    std::vector<int>* openFolders = nullptr,
                                    SearchTrail* trail = nullptr);

// Measures one project: dates it and sizes what its age offers. Untouched longer than the
// settings' idle time, a project no longer needs its dependencies and build output at hand;
// longer than their dormant time, the whole project may go to another drive. `openFolder`,
// when not -1, is the project folder already open; the measuring takes it over.
ProjectMeasurement measureProject(const SurveyedProject& project, Timestamp now,
                                  const Core::UserSettings& settings, int openFolder = -1);

// Folder names no project search descends into: dependencies, build output, bundles.
const QSet<QByteArray>& foldersNeverSearched();

} // namespace Rules
