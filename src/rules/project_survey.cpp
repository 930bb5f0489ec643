#include "rules/project_survey.h"

#include "rules/fixed_locations.h"
#include "rules/platform_folders.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QQueue>
#include <QSet>

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace Rules {

namespace {

// Folders of the home, matched in any letter case, then the user's own Documents and Desktop.
const QList<QByteArray> projectRootNames{"Developer", "Projects",  "Code",  "src",  "dev", "repos",
                                         "GitHub",    "workspace", "Sites", "work", "git"};
constexpr std::array<UserFolder, 2> projectRootUserFolders{UserFolder::documents,
                                                           UserFolder::desktop};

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

// Dependency, build and tool folders change without the developer working on the project.
const QSet<QByteArray> notActivity{"node_modules", ".git",  ".DS_Store", ".build", "build",
                                   "DerivedData",  "Pods",  ".next",     "dist",   ".turbo",
                                   ".cache",       ".idea", ".vscode"};

constexpr int projectSearchDepth = 4;

struct Pending {
    FilePath folder;
    int depth = 0;
};

QList<FilePath> candidateRoots() {
    QList<FilePath> candidates;
    const QList<ListedEntry> homeEntries = listFolder(home());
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
    for (const UserFolder folder : projectRootUserFolders)
        candidates.append(userFolder(folder));
    return candidates;
}

// The cache folders as real paths: a project root that leads into one would offer caches a
// second time, as projects.
QList<FilePath> realCacheFolders() {
    QList<FilePath> folders;
    for (const Locations::PlatformPath& row : Locations::appCacheFolders) {
        if (const std::optional<FilePath> folder = inBase(row.base, row.folder)) {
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

QList<FilePath> projectRoots() {
    // Links in the path of the home folder itself are kept: resolved, every project would lie
    // outside the home folder as written, and the guard would refuse them all.
    const FilePath realHome = realPath(home()).value_or(home());
    const QList<FilePath> caches = realCacheFolders();
    QList<FilePath> roots;
    // One folder reached under two names (a link, or a file system that ignores letter case)
    // is searched once.
    QSet<QPair<dev_t, ino_t>> seen;
    for (const FilePath& candidate : candidateRoots()) {
        std::optional<FilePath> root = realPath(candidate);
        if (!root || liesIn(*root, caches))
            continue;
        if (realHome != home() && root->startsWith(realHome + '/'))
            root = home() + root->mid(realHome.size());
        // A root named for projects that leads to a protected folder (a link to ~/.config, say)
        // holds settings, not projects. The user's own Documents and Desktop are protected
        // folders searched for projects on purpose.
        if (*root != candidate) {
            const std::optional<QByteArray> relative = relativeToHome(*root);
            if (relative && guardedLocations().contains(*relative))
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

bool isProject(const QList<ListedEntry>& entries) {
    for (const ListedEntry& entry : entries) {
        if (projectMarkers.contains(entry.name) ||
            projectMarkerExtensions.contains(pathExtension(entry.name)))
            return true;
    }
    return false;
}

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

QList<SurveyedProject> findProjects() {
    QList<SurveyedProject> projects;
    QQueue<Pending> queue;
    for (const FilePath& root : projectRoots())
        queue.enqueue({root, 0});
    while (!queue.isEmpty() && !isCancelled()) {
        const Pending next = queue.dequeue();
        QList<ListedEntry> entries = listFolder(next.folder);
        if (next.depth > 0 && isProject(entries)) {
            projects.append({next.folder, std::move(entries), std::nullopt});
            continue;
        }
        if (next.depth >= projectSearchDepth)
            continue;
        for (const ListedEntry& child : entries) {
            if (child.name.startsWith('.') || foldersNeverSearched().contains(child.name) ||
                packageExtensions.contains(pathExtension(child.name)) || !child.isDirectory)
                continue;
            queue.enqueue({child.path, next.depth + 1});
        }
    }
    return projects;
}

const QList<SurveyedProject>& ProjectSurvey::projects() const {
    std::call_once(once_, [this] {
        projects_ = findProjects();
        for (SurveyedProject& project : projects_) {
            if (isCancelled())
                break;
            project.lastActivity = DiskSizer::measure(project.folder, notActivity).newest;
            if (!project.lastActivity)
                project.lastActivity = modificationDate(project.folder);
        }
    });
    return projects_;
}

} // namespace Rules
