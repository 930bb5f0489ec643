#include "rules/project_survey.h"

#include "core/absolute_path.h"
#include "core/folder_listing.h"
#include "core/scan_context.h"
#include "rules/fixed_locations.h"
#include "rules/rule_support.h"
#include "rules/version_files.h"
#include "scan/cancellation.h"
#include "scan/parallel_walks.h"
#include "scan/unreadable_folders.h"

#include <QDateTime>
#include <QQueue>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Rules {

namespace {

// Folders of the home, matched in any letter case, then the user's own Documents and Desktop.
const QList<QByteArray> projectRootNames{"Developer", "Projects",  "Code",  "src",  "dev", "repos",
                                         "GitHub",    "workspace", "Sites", "work", "git"};
constexpr std::array<Core::UserFolder, 2> projectRootUserFolders{Core::UserFolder::documents,
                                                                 Core::UserFolder::desktop};

// Build files mark a project too, so that every project whose build output can be told by its
// marker is found.
const QSet<QByteArray> projectMarkers{".git",         "package.json",       "Package.swift",
                                      "Cargo.toml",   "pyproject.toml",     "go.mod",
                                      "pubspec.yaml", "build.gradle",       "pom.xml",
                                      "Gemfile",      "composer.json",      "requirements.txt",
                                      "Podfile",      "CMakeLists.txt",     "Makefile",
                                      "setup.py",     "build.gradle.kts",   "settings.gradle",
                                      "stack.yaml",   "settings.gradle.kts"};

const QSet<QByteArray> projectMarkerExtensions{"xcodeproj", "xcworkspace", "sln", "csproj",
                                               "cabal"};

const QSet<QByteArray> packageExtensions{"app", "photoslibrary", "bundle"};

constexpr int projectSearchDepth = 4;

// Found projects keep the folder the search opened, up to this many, for the walk that
// measures them; the rest are opened again.
constexpr std::size_t maxOpenProjects = 256;

struct Pending {
    FilePath folder;
    int depth = 0;
};

// A project root of the user's settings: "~/x" and "x" lie in the home.
FilePath userRootPath(const Core::ScanContext& context, const QString& root) {
    const QByteArray path = root.trimmed().toUtf8();
    if (path == "~")
        return context.home();
    if (path.startsWith("~/"))
        return Core::absoluteFolderPath(context.inHome(path.mid(2)));
    if (path.startsWith('/'))
        return Core::absoluteFolderPath(path);
    return Core::absoluteFolderPath(context.inHome(path));
}

// Outside the home, or in a protected folder other than the user's own ones: what a search
// there finds (settings kept under git, say) is nothing to offer.
bool liesInProtectedFolder(const Core::ScanContext& context, const FilePath& path) {
    const std::optional<QByteArray> relative = context.relativeToHome(path);
    if (!relative)
        return true;
    QList<QByteArray> userFolders;
    for (int i = 0; i < Core::userFolderCount; ++i) {
        if (const auto folder = context.relativeToHome(context.userFolder(Core::UserFolder(i))))
            userFolders.append(*folder);
    }
    QByteArray step;
    for (const QByteArray& part : relative->split('/')) {
        step = step.isEmpty() ? part : step + '/' + part;
        if (context.guardedLocations().contains(step) && !userFolders.contains(step))
            return true;
    }
    return false;
}

QList<FilePath> candidateRoots(const Core::ScanContext& context) {
    QList<FilePath> candidates;
    const QList<ListedEntry> homeEntries = listFolder(context.home());
    for (const QByteArray& name : projectRootNames) {
        const QByteArray wanted = name.toLower();
        QList<FilePath> matches;
        for (const ListedEntry& entry : homeEntries) {
            if (entry.name.toLower() == wanted)
                matches.append(entry.path);
        }
        std::sort(matches.begin(), matches.end());
        candidates += matches;
    }
    for (const Core::UserFolder folder : projectRootUserFolders)
        candidates.append(context.userFolder(folder));
    for (const QString& root : context.settings().projectRoots) {
        const FilePath path = userRootPath(context, root);
        if (!liesInProtectedFolder(context, path))
            candidates.append(path);
    }
    return candidates;
}

// The cache folders as real paths: a project root that leads into one would offer caches a
// second time, as projects.
QList<FilePath> realCacheFolders(const Core::ScanContext& context) {
    QList<FilePath> folders;
    for (const Locations::PlatformPath& row : Locations::appCacheFolders) {
        if (const std::optional<FilePath> folder = context.inBase(row.base, row.folder)) {
            if (const std::optional<FilePath> real = realPath(*folder))
                folders.append(*real);
        }
    }
    return folders;
}

bool liesIn(const FilePath& path, const QList<FilePath>& folders) {
    for (const FilePath& folder : folders) {
        if (path == folder || path.startsWith(folder + '/'))
            return true;
    }
    return false;
}

QList<FilePath> projectRoots(const Core::ScanContext& context) {
    // Links in the path of the home folder itself are kept: resolved, every project would lie
    // outside the home folder as written, and the guard would refuse them all.
    const FilePath realHome = realPath(context.home()).value_or(context.home());
    const QList<FilePath> caches = realCacheFolders(context);
    QList<FilePath> roots;
    // One folder reached under two names (a link, or a file system that ignores letter case)
    // is searched once.
    QSet<QPair<dev_t, ino_t>> seen;
    for (const FilePath& candidate : candidateRoots(context)) {
        std::optional<FilePath> root = realPath(candidate);
        if (!root || liesIn(*root, caches))
            continue;
        if (realHome != context.home() && root->startsWith(realHome + '/'))
            root = context.home() + root->mid(realHome.size());
        // A root named for projects that leads to a protected folder (a link to ~/.config, say)
        // holds settings, not projects. The user's own Documents and Desktop are protected
        // folders searched for projects on purpose.
        if (*root != candidate) {
            const std::optional<QByteArray> relative = context.relativeToHome(*root);
            if (relative && context.guardedLocations().contains(*relative))
                continue;
        }
        struct stat st {};
        if (::lstat(root->constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (seen.contains({st.st_dev, st.st_ino}))
            continue;
        seen.insert({st.st_dev, st.st_ino});
        roots.append(*root);
    }
    return roots;
}

bool marksProject(const QByteArray& name) {
    return projectMarkers.contains(name) || projectMarkerExtensions.contains(pathExtension(name));
}

// One folder of the search, listed once, links not followed, not even the last one.
class SearchListing {
public:
    // False when the folder cannot be listed.
    bool read(const FilePath& folder) {
        if (const int error = listing_.read(folder, LastLink::refuse)) {
            if (isReadRefusal(error))
                noteUnreadableFolder(folder);
            return false;
        }
        return true;
    }

    // The folder listed, for a walk that follows: it need not be opened again.
    int takeFolder() { return listing_.takeFolder(); }

    qsizetype size() const { return listing_.size(); }
    QByteArray name(qsizetype i) const { return listing_.name(i); }
    bool isDirectory(qsizetype i) const { return listing_.isDirectory(i); }

    bool holdsMarker() const {
        for (qsizetype i = 0; i < size(); ++i) {
            const QByteArrayView name = listing_.nameView(i);
            if (marksProject(QByteArray::fromRawData(name.data(), name.size())))
                return true;
        }
        return false;
    }

    void noteVersionFiles(const FilePath& folder, QList<FilePath>& into) const {
        for (qsizetype i = 0; i < size(); ++i) {
            if (!listing_.isDirectory(i) && isVersionFileName(listing_.nameView(i)))
                into.append((folder.endsWith('/') ? folder : folder + '/') + name(i));
        }
    }

    QList<ListedEntry> entries(const FilePath& folder) const {
        return listedEntries(listing_, folder);
    }

private:
    FolderListing listing_;
};

} // namespace

const QSet<QByteArray>& foldersNeverSearched() {
    static const QSet<QByteArray> names{"node_modules",
                                        "Library",
                                        "Pods",
                                        "build",
                                        "DerivedData",
                                        "venv",
                                        ".venv",
                                        "vendor",
                                        "dist",
                                        "Applications",
                                        "Photos Library.photoslibrary"};
    return names;
}

QList<SurveyedProject> findProjects(const Core::ScanContext& context, std::vector<int>* openFolders,
                                    SearchTrail* trail) {
    QList<SurveyedProject> projects;
    QQueue<Pending> queue;
    for (const FilePath& root : projectRoots(context)) {
        queue.enqueue({root, 0});
        if (trail)
            trail->roots.append(root);
    }
    while (!queue.isEmpty() && !isCancelled()) {
        const Pending next = queue.dequeue();
        SearchListing listing;
        if (!listing.read(next.folder))
            continue;
        if (trail)
            listing.noteVersionFiles(next.folder, trail->versionFiles);
        if (next.depth > 0 && listing.holdsMarker()) {
            projects.append({next.folder, listing.entries(next.folder)});
            if (openFolders)
                openFolders->push_back(openFolders->size() < maxOpenProjects ? listing.takeFolder()
                                                                             : -1);
            continue;
        }
        if (next.depth >= projectSearchDepth)
            continue;
        const FilePath prefix = next.folder.endsWith('/') ? next.folder : next.folder + '/';
        for (qsizetype i = 0; i < listing.size(); ++i) {
            if (!listing.isDirectory(i))
                continue;
            const QByteArray name = listing.name(i);
            if (name.startsWith('.') || foldersNeverSearched().contains(name) ||
                packageExtensions.contains(pathExtension(name)))
                continue;
            queue.enqueue({prefix + name, next.depth + 1});
        }
    }
    return projects;
}

ProjectSurvey::ProjectSurvey(const Core::ScanContext& context, Timestamp now)
    : context_(context), now_(now) {}

ProjectSurvey::ProjectSurvey(const Core::ScanContext& context)
    : ProjectSurvey(context, QDateTime::currentSecsSinceEpoch()) {}

ProjectSurvey::~ProjectSurvey() {
    for (const int fd : openFolders_) {
        if (fd >= 0)
            ::close(fd);
    }
}

const QList<SurveyedProject>& ProjectSurvey::projects() const {
    std::call_once(found_, [this] {
        searchReadAll_ = readsEveryFolder(
            [this] { projects_ = findProjects(context_, &openFolders_, &trail_); });
    });
    return projects_;
}

const std::vector<ProjectMeasurement>& ProjectSurvey::measurements() const {
    std::call_once(measured_, [this] {
        const QList<SurveyedProject>& found = projects();
        measurements_.resize(std::size_t(found.size()));
        forEachInParallel(found.size(), [&](qsizetype i) {
            int& folder = openFolders_[std::size_t(i)];
            measurements_[std::size_t(i)] =
                measureProject(found.at(i), now_, context_.settings(), folder);
            folder = -1; // the walk took it over
        });
    });
    return measurements_;
}

PassedVersionFiles ProjectSurvey::versionFiles() const {
    const std::vector<ProjectMeasurement>& measured = measurements();
    PassedVersionFiles passed{trail_.roots, trail_.versionFiles, searchReadAll_};
    for (const ProjectMeasurement& project : measured) {
        passed.files += project.versionFiles;
        passed.complete = passed.complete && project.readWhole;
    }
    passed.complete = passed.complete && !isCancelled();
    std::sort(passed.files.begin(), passed.files.end());
    passed.files.erase(std::unique(passed.files.begin(), passed.files.end()), passed.files.end());
    return passed;
}

} // namespace Rules
