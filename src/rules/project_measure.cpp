#include "rules/project_survey.h"

#include "rules/cache_tags.h"
#include "rules/rule_support.h"
#include "rules/version_files.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "scan/link_collector.h"
#include "scan/tree_walk.h"
#include "scan/unreadable_folders.h"

#include <algorithm>

namespace Rules {

namespace {

// Dependency, build and tool folders change without the developer working on the project:
// whether its dependencies and build output are still needed is told without them.
const QSet<QByteArray> notActivity{"node_modules", ".git",  ".DS_Store", ".build", "build",
                                   "DerivedData",  "Pods",  ".next",     "dist",   ".turbo",
                                   ".cache",       ".idea", ".vscode"};

// What a package manager fills, and nobody writes in by hand. A project offered whole is dated
// by everything else: a note kept in build/ or an editor's folder is work that goes with it.
const QSet<QByteArray> packageManagerFilled{"node_modules", "bower_components", "jspm_packages",
                                            "Pods"};

const QSet<QByteArray> nothingSkipped;

// node_modules folders are looked for this deep below the project (the project is depth 0).
constexpr int nodeModulesDepth = 5;

struct Skipped {
    FilePath path;
    int depth = 0;
    // The direct child of the project it lies in: -1 for none tracked.
    int trackedChild = -1;
    bool walked = false; // walked since, and counted
};

// The one walk of a project. It dates the project by everything but the folders that change
// on their own, and sums what it passes: the whole, and each direct child whose size is
// wanted, with their files of several names. What it leaves out by name is remembered, to be
// sized afterwards only if the project's age asks for it.
class ProjectWalker final : public TreeWalk::Visitor {
public:
    explicit ProjectWalker(const QList<QByteArray>& trackedChildren)
        : trackedChildren_(trackedChildren), children_(std::size_t(trackedChildren.size())) {}

    void visit(const TreeWalk& walk, const TreeWalk::Entry& entry) override {
        noteVersionFile(walk, entry);
        const qint64 size = qint64(entry.status.st_blocks) * 512;
        whole_.bytes += size;
        whole_.links.visit(entry, size);
        if (datingWhole_)
            newestWritten_ = std::max<Timestamp>(newestWritten_, entry.status.st_mtim.tv_sec);
        if (dating_) {
            newest_ = std::max<Timestamp>(newest_, entry.status.st_mtim.tv_sec);
            if (entry.depth == 1)
                current_ = int(trackedChildren_.indexOf(
                    QByteArray::fromRawData(entry.name, qsizetype(entry.nameLength))));
            if (entry.depth == 0)
                return;
        }
        if (current_ >= 0) {
            Sum& child = children_[std::size_t(current_)];
            child.bytes += size;
            child.links.visit(entry, size);
        }
    }

    void revisit(const TreeWalk& walk, const TreeWalk::Entry& entry) override {
        noteVersionFile(walk, entry);
        whole_.links.revisit(entry);
        if (current_ >= 0 && (!dating_ || entry.depth > 1))
            children_[std::size_t(current_)].links.revisit(entry);
    }

    void skipped(const TreeWalk& walk, const char* name, std::size_t length, unsigned char,
                 int depth) override {
        depth += depthBelow_;
        if (depth == 1)
            current_ = -1;
        skipped_.append({walk.childPath(name, length), depth, depth == 1 ? -1 : current_});
    }

    // From here on the walk only adds bytes: what it reaches is not the developer's activity.
    // What it reaches next belongs to the tracked child `child` (-1: to none).
    void continueInto(int child) {
        dating_ = false;
        datingWhole_ = false;
        depthBelow_ = 0;
        current_ = child;
    }

    // The same for a left-out folder `depth` levels below the project that dates the project
    // as a whole: what it reaches counts for newestWritten().
    void continueDatingInto(int child, int depth) {
        continueInto(child);
        datingWhole_ = true;
        depthBelow_ = depth;
    }

    Timestamp newestWritten() const { return std::max(newest_, newestWritten_); }
    void markWalked(qsizetype index) { skipped_[index].walked = true; }

    qint64 bytes() const { return whole_.bytes; }
    HardLinks links() const { return whole_.links.links(); }
    Timestamp newest() const { return newest_; }
    qint64 childBytes(int child) const { return children_[std::size_t(child)].bytes; }
    HardLinks childLinks(int child) const { return children_[std::size_t(child)].links.links(); }
    const QList<Skipped>& skippedEntries() const { return skipped_; }
    const QList<FilePath>& versionFiles() const { return versionFiles_; }
    const QList<FilePath>& cacheTagFolders() const { return cacheTagFolders_; }

private:
    void noteVersionFile(const TreeWalk& walk, const TreeWalk::Entry& entry) {
        if (entry.depth == 0 || S_ISDIR(entry.status.st_mode))
            return;
        const QByteArrayView name(entry.name, qsizetype(entry.nameLength));
        if (isVersionFileName(name))
            versionFiles_.append(walk.pathOf(entry));
        // The project folder itself is never offered as a cache of its own.
        if (name == cacheTagName && entry.depth + depthBelow_ > 1) {
            const FilePath path = walk.pathOf(entry);
            cacheTagFolders_.append(path.left(path.lastIndexOf('/')));
        }
    }

    struct Sum {
        qint64 bytes = 0;
        LinkCollector links;
    };

    const QList<QByteArray>& trackedChildren_;
    Sum whole_;
    std::vector<Sum> children_;
    QList<Skipped> skipped_;
    QList<FilePath> versionFiles_;
    QList<FilePath> cacheTagFolders_;
    Timestamp newest_ = 0;
    Timestamp newestWritten_ = 0;
    int current_ = -1;
    int depthBelow_ = 0;
    bool dating_ = true;
    bool datingWhole_ = false;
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

// The tagged folders the walks met, and the folders they left out by name that hold a tag
// directly (a build folder is left out, and it is where a tool writes its tag).
QList<FilePath> cacheTagFolders(const ProjectWalker& walker) {
    QList<FilePath> folders = walker.cacheTagFolders();
    for (const Skipped& skipped : walker.skippedEntries()) {
        struct stat st {};
        const FilePath tag = skipped.path + '/' + cacheTagName;
        if (!skipped.walked && ::lstat(tag.constData(), &st) == 0 && S_ISREG(st.st_mode))
            folders.append(skipped.path);
    }
    return folders;
}

} // namespace

ProjectMeasurement measureProject(const SurveyedProject& project, Timestamp now,
                                  const Core::UserSettings& settings, int openFolder) {
    const QList<BuildOutput> outputs = buildOutputsAmong(project.entries);
    QList<QByteArray> outputNames;
    for (const BuildOutput& output : outputs)
        outputNames.append(output.name);

    TreeWalk walk(notActivity);
    ProjectWalker walker(outputNames);
    ProjectMeasurement measured;
    measured.readWhole =
        readsEveryFolder([&] { walk.run(project.folder, openFolder, walker); }) && !isCancelled();

    measured.lastActivity = walker.newest() >= 1 ? std::optional<Timestamp>(walker.newest())
                                                 : modificationDate(project.folder);
    measured.lastWritten = measured.lastActivity;
    const qint64 idle = now - measured.lastActivity.value_or(now);
    if (idle <= settings.idleSeconds()) {
        measured.versionFiles = walker.versionFiles();
        measured.cacheTagFolders = cacheTagFolders(walker);
        return measured;
    }

    // Before it is called dormant, the project is dated by the build and editor folders left
    // out above as well; walking them now also sizes them for what it offers.
    const qsizetype leftOut = walker.skippedEntries().size();
    walk.setSkipNames(packageManagerFilled);
    for (qsizetype i = 0; i < leftOut; ++i) {
        const Skipped skipped = walker.skippedEntries().at(i);
        if (packageManagerFilled.contains(lastComponent(skipped.path)))
            continue;
        const int child = skipped.depth == 1 ? int(outputNames.indexOf(lastComponent(skipped.path)))
                                             : skipped.trackedChild;
        walker.continueDatingInto(child, skipped.depth);
        walk.run(skipped.path, walker);
        walker.markWalked(i);
    }
    if (walker.newestWritten() >= 1)
        measured.lastWritten = walker.newestWritten();
    walk.setSkipNames(nothingSkipped);

    if (now - measured.lastWritten.value_or(now) > settings.dormantSeconds()) {
        measured.age = ProjectAge::dormant;
        walker.continueInto(-1);
        for (qsizetype i = 0; i < walker.skippedEntries().size(); ++i) {
            const Skipped skipped = walker.skippedEntries().at(i);
            if (!skipped.walked)
                walk.run(skipped.path, walker);
        }
        measured.bytes = walker.bytes();
        measured.links = walker.links();
        measured.versionFiles = walker.versionFiles();
        return measured;
    }

    measured.age = ProjectAge::idle;
    // What the walks passed through is sized already, apart from the folders they left out
    // inside; an output they left out altogether is sized on its own.
    for (int i = 0; i < outputs.size(); ++i) {
        const BuildOutput& output = outputs.at(i);
        const bool passed = std::none_of(
            walker.skippedEntries().cbegin(), walker.skippedEntries().cend(),
            [&](const Skipped& skipped) {
                return skipped.depth == 1 && skipped.path == output.path && !skipped.walked;
            });
        if (passed) {
            walker.continueInto(i);
            for (qsizetype j = 0; j < walker.skippedEntries().size(); ++j) {
                const Skipped skipped = walker.skippedEntries().at(j);
                if (skipped.trackedChild == i && !skipped.walked)
                    walk.run(skipped.path, walker);
            }
            measured.buildOutputs.append({output, walker.childBytes(i), walker.childLinks(i)});
        } else {
            const DiskSizer::Measurement size = DiskSizer::measure(output.path);
            measured.buildOutputs.append({output, size.bytes, size.links});
        }
    }
    // Shallow ones first, the way a breadth-first search lists them.
    QList<Skipped> skipped = walker.skippedEntries();
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const Skipped& a, const Skipped& b) { return a.depth < b.depth; });
    for (const Skipped& entry : skipped) {
        if (isSearchedNodeModules(project.folder, entry) && isFolder(entry.path)) {
            const DiskSizer::Measurement size = DiskSizer::measure(entry.path);
            measured.nodeModules.append({entry.path, size.bytes, size.links});
        }
    }
    measured.versionFiles = walker.versionFiles();
    measured.cacheTagFolders = cacheTagFolders(walker);
    return measured;
}

} // namespace Rules
