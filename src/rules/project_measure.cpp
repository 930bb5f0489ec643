#include "rules/project_survey.h"

#include "rules/rule_support.h"
#include "scan/disk_sizer.h"
#include "scan/tree_walk.h"

#include <QHash>

#include <algorithm>
#include <dirent.h>

namespace Rules {

namespace {

// Dependency, build and tool folders change without the developer working on the project.
const QSet<QByteArray> notActivity{"node_modules", ".git",  ".DS_Store", ".build", "build",
                                   "DerivedData",  "Pods",  ".next",     "dist",   ".turbo",
                                   ".cache",       ".idea", ".vscode"};

const QSet<QByteArray> nothingSkipped;

// node_modules folders are looked for this deep below the project (the project is depth 0).
constexpr int nodeModulesDepth = 5;

struct Skipped {
    FilePath path;
    int depth = 0;
    // The direct child of the project it lies in: -1 for none tracked.
    int trackedChild = -1;
};

// The one walk of a project. It dates the project by everything but the folders that change
// on their own, and sums what it passes: the whole, and each direct child whose size is
// wanted. What it leaves out by name is remembered, to be sized afterwards only if the
// project's age asks for it.
class ProjectWalker final : public TreeWalk::Visitor {
public:
    explicit ProjectWalker(const QList<QByteArray>& trackedChildren)
        : trackedChildren_(trackedChildren), childBytes_(trackedChildren.size(), 0) {}

    void visit(const TreeWalk&, const TreeWalk::Entry& entry) override {
        const qint64 size = qint64(entry.status.st_blocks) * 512;
        bytes_ += size;
        if (dating_)
            newest_ = std::max<Timestamp>(newest_, entry.status.st_mtim.tv_sec);
        if (!dating_)
            return;
        if (entry.depth == 1)
            current_ = int(trackedChildren_.indexOf(
                QByteArray::fromRawData(entry.name, qsizetype(entry.nameLength))));
        if (entry.depth >= 1 && current_ >= 0)
            childBytes_[current_] += size;
    }

    void skipped(const TreeWalk& walk, const char* name, std::size_t length, unsigned char,
                 int depth) override {
        if (depth == 1)
            current_ = -1;
        skipped_.append({walk.childPath(name, length), depth, depth == 1 ? -1 : current_});
    }

    // From here on the walk only adds bytes: what it reaches is not the developer's activity.
    void stopDating() { dating_ = false; }

    qint64 bytes() const { return bytes_; }
    Timestamp newest() const { return newest_; }
    qint64 childBytes(int child) const { return childBytes_.at(child); }
    const QList<Skipped>& skippedEntries() const { return skipped_; }

private:
    const QList<QByteArray>& trackedChildren_;
    QList<qint64> childBytes_;
    QList<Skipped> skipped_;
    qint64 bytes_ = 0;
    Timestamp newest_ = 0;
    int current_ = -1;
    bool dating_ = true;
};

// Would the node_modules search reach this folder? It looks this deep, and not into hidden,
// dependency, build or bundle folders on the way.
bool isSearchedNodeModules(const FilePath& project, const Skipped& entry) {
    if (entry.depth > nodeModulesDepth || lastComponent(entry.path) != "node_modules")
        return false;
    const QList<QByteArray> between =
        entry.path.mid(project.size() + 1).split('/').mid(0, entry.depth - 1);
    return std::none_of(between.cbegin(), between.cend(), [](const QByteArray& name) {
        return name.startsWith('.') || foldersNeverSearched().contains(name);
    });
}

bool isFolder(const FilePath& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

ProjectMeasurement measureProject(const SurveyedProject& project, Timestamp now, int openFolder) {
    const QList<BuildOutput> outputs = buildOutputsAmong(project.entries);
    QList<QByteArray> outputNames;
    for (const BuildOutput& output : outputs)
        outputNames.append(output.name);

    TreeWalk walk(notActivity);
    ProjectWalker walker(outputNames);
    walk.run(project.folder, openFolder, walker);

    ProjectMeasurement measured;
    measured.lastActivity = walker.newest() >= 1 ? std::optional<Timestamp>(walker.newest())
                                                 : modificationDate(project.folder);
    const qint64 idle = now - measured.lastActivity.value_or(now);
    if (idle > dormantProjectAfter) {
        measured.age = ProjectAge::dormant;
        walker.stopDating();
        walk.setSkipNames(nothingSkipped);
        for (const Skipped& skipped : walker.skippedEntries())
            walk.run(skipped.path, walker);
        measured.bytes = walker.bytes();
        return measured;
    }
    if (idle <= idleProjectAfter)
        return measured;

    measured.age = ProjectAge::idle;
    // What the walk passed through is sized already, apart from the folders it left out
    // inside; what it left out altogether is sized on its own.
    walker.stopDating();
    walk.setSkipNames(nothingSkipped);
    for (int i = 0; i < outputs.size(); ++i) {
        const BuildOutput& output = outputs.at(i);
        qint64 bytes = 0;
        const bool passed =
            std::none_of(walker.skippedEntries().cbegin(), walker.skippedEntries().cend(),
                         [&](const Skipped& skipped) {
                             return skipped.depth == 1 && skipped.path == output.path;
                         });
        if (passed) {
            const qint64 before = walker.bytes();
            for (const Skipped& skipped : walker.skippedEntries()) {
                if (skipped.trackedChild == i)
                    walk.run(skipped.path, walker);
            }
            bytes = walker.childBytes(i) + (walker.bytes() - before);
        } else {
            bytes = DiskSizer::measure(output.path).bytes;
        }
        measured.buildOutputs.append({output, bytes});
    }
    // Shallow ones first, the way a breadth-first search lists them.
    QList<Skipped> skipped = walker.skippedEntries();
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const Skipped& a, const Skipped& b) { return a.depth < b.depth; });
    for (const Skipped& entry : skipped) {
        if (isSearchedNodeModules(project.folder, entry) && isFolder(entry.path))
            measured.nodeModules.append({entry.path, DiskSizer::measure(entry.path).bytes});
    }
    return measured;
}

} // namespace Rules
