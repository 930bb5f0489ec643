#include "rules/rules.h"

#include "rules/abbreviated_date.h"
#include "rules/platform_folders.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QDateTime>
#include <QQueue>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sys/stat.h>

namespace Rules {

namespace {

// Folders of the home, matched in any letter case, then the user's own Documents and Desktop.
const QList<QByteArray> projectRootNames{"Developer", "Projects",  "Code",  "src",  "dev", "repos",
                                         "GitHub",    "workspace", "Sites", "work", "git"};
constexpr std::array<UserFolder, 2> projectRootUserFolders{UserFolder::documents,
                                                           UserFolder::desktop};

const QSet<QByteArray> projectMarkers{
    ".git",          "package.json",     "Package.swift", "Cargo.toml",     "pyproject.toml",
    "go.mod",        "pubspec.yaml",     "build.gradle",  "pom.xml",        "Gemfile",
    "composer.json", "requirements.txt", "Podfile",       "CMakeLists.txt", "Makefile"};

const QSet<QByteArray> projectMarkerExtensions{"xcodeproj", "xcworkspace", "sln", "csproj"};

const QSet<QByteArray> neverDescendInto{"node_modules",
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

const QSet<QByteArray> packageExtensions{"app", "photoslibrary", "bundle"};

// Dependency, build and tool folders change without the developer working on the project.
const QSet<QByteArray> notActivity{"node_modules", ".git",  ".DS_Store", ".build", "build",
                                   "DerivedData",  "Pods",  ".next",     "dist",   ".turbo",
                                   ".cache",       ".idea", ".vscode"};

constexpr int projectSearchDepth = 4;
constexpr int nodeModulesSearchDepth = 4;
constexpr qint64 dormantAfter = 31'536'000; // 365 days
constexpr qint64 idleAfter = 15'724'800;    // 182 days
constexpr qint64 dormantMinimum = 5 * MiB;
constexpr qint64 nodeModulesMinimum = MiB;

struct Pending {
    FilePath folder;
    int depth = 0;
};

std::optional<FilePath> resolved(const FilePath& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    FilePath result(real);
    std::free(real);
    return result;
}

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

QList<FilePath> projectRoots() {
    // Links in the path of the home folder itself are kept: resolved, every project would lie
    // outside the home folder as written, and the guard would refuse them all.
    const FilePath realHome = resolved(home()).value_or(home());
    QList<FilePath> roots;
    // One folder reached under two names (a link, or a file system that ignores letter case)
    // is searched once.
    QSet<QPair<dev_t, ino_t>> seen;
    for (const FilePath& candidate : candidateRoots()) {
        std::optional<FilePath> root = resolved(candidate);
        if (!root)
            continue;
        if (realHome != home() && root->startsWith(realHome + '/'))
            root = home() + root->mid(realHome.size());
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

QList<FilePath> findProjects(int maxDepth) {
    QList<FilePath> projects;
    QQueue<Pending> queue;
    for (const FilePath& root : projectRoots())
        queue.enqueue({root, 0});
    while (!queue.isEmpty() && !isCancelled()) {
        const Pending next = queue.dequeue();
        const QList<ListedEntry> entries = listFolder(next.folder);
        if (next.depth > 0 && isProject(entries)) {
            projects.append(next.folder);
            continue;
        }
        if (next.depth >= maxDepth)
            continue;
        for (const ListedEntry& child : entries) {
            if (child.name.startsWith('.') || neverDescendInto.contains(child.name) ||
                packageExtensions.contains(pathExtension(child.name)) || !child.isDirectory)
                continue;
            queue.enqueue({child.path, next.depth + 1});
        }
    }
    return projects;
}

QList<FilePath> findNodeModules(const FilePath& project, int maxDepth) {
    QList<FilePath> found;
    QQueue<Pending> queue;
    queue.enqueue({project, 0});
    while (!queue.isEmpty()) {
        const Pending next = queue.dequeue();
        for (const ListedEntry& child : listFolder(next.folder)) {
            if (!child.isDirectory)
                continue;
            if (child.name == "node_modules") {
                found.append(child.path);
                continue;
            }
            if (next.depth >= maxDepth || child.name.startsWith('.') ||
                neverDescendInto.contains(child.name))
                continue;
            queue.enqueue({child.path, next.depth + 1});
        }
    }
    return found;
}

} // namespace

QList<ScanItem> projectItems() {
    return projectItems(QDateTime::currentSecsSinceEpoch());
}

QList<ScanItem> projectItems(Timestamp now) {
    QList<ScanItem> found;
    for (const FilePath& project : findProjects(projectSearchDepth)) {
        if (isCancelled())
            break;
        std::optional<Timestamp> newest = DiskSizer::measure(project, notActivity).newest;
        if (!newest)
            newest = modificationDate(project);
        const Timestamp lastActivity = newest.value_or(now);
        const qint64 idle = now - lastActivity;
        const QString date = abbreviatedDate(lastActivity);
        const QByteArray projectName = lastComponent(project);

        if (idle > dormantAfter) {
            const qint64 bytes = DiskSizer::measure(project).bytes;
            if (bytes < dormantMinimum)
                continue;
            ScanItem item;
            item.url = project;
            item.displayName = QString::fromUtf8(projectName);
            item.size = bytes;
            item.modified = lastActivity;
            item.category = CleanupCategory::oldProjects;
            item.risk = Risk::review;
            item.note = QStringLiteral("Last touched ") + date +
                        QStringLiteral(" — consider archiving to an external drive");
            found.append(std::move(item));
        } else if (idle > idleAfter) {
            for (const FilePath& folder : findNodeModules(project, nodeModulesSearchDepth)) {
                const qint64 bytes = DiskSizer::measure(folder).bytes;
                if (bytes < nodeModulesMinimum)
                    continue;
                ScanItem item;
                item.url = folder;
                item.displayName = QString::fromUtf8(projectName + folder.mid(project.size()));
                item.size = bytes;
                item.modified = lastActivity;
                item.category = CleanupCategory::nodeModules;
                item.risk = Risk::safe;
                item.note = QStringLiteral("Project idle since ") + date +
                            QStringLiteral(" — `npm install` restores it");
                found.append(std::move(item));
            }
        }
    }
    return found;
}

} // namespace Rules
