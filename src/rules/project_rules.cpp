#include "rules/rules.h"

#include "rules/abbreviated_date.h"
#include "rules/project_survey.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QDateTime>
#include <QQueue>

namespace Rules {

namespace {

constexpr int nodeModulesSearchDepth = 4;
constexpr qint64 dormantAfter = 31'536'000; // 365 days
constexpr qint64 dormantMinimum = 5 * MiB;
constexpr qint64 nodeModulesMinimum = MiB;

struct Pending {
    FilePath folder;
    int depth = 0;
};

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
                foldersNeverSearched().contains(child.name))
                continue;
            queue.enqueue({child.path, next.depth + 1});
        }
    }
    return found;
}

} // namespace

QList<ScanItem> projectItems() {
    return projectItems(ProjectSurvey(), QDateTime::currentSecsSinceEpoch());
}

QList<ScanItem> projectItems(Timestamp now) {
    return projectItems(ProjectSurvey(), now);
}

QList<ScanItem> projectItems(const ProjectSurvey& survey, Timestamp now) {
    QList<ScanItem> found;
    for (const SurveyedProject& surveyed : survey.projects()) {
        if (isCancelled())
            break;
        const FilePath& project = surveyed.folder;
        const Timestamp lastActivity = surveyed.lastActivity.value_or(now);
        const qint64 idle = now - lastActivity;
        const QString date = abbreviatedDate(lastActivity);
        const QByteArray projectName = lastComponent(project);

        if (idle > dormantAfter) {
            const DiskSizer::Measurement size = DiskSizer::measure(project);
            const qint64 bytes = size.bytes;
            if (bytes < dormantMinimum)
                continue;
            ScanItem item;
            item.url = project;
            item.displayName = QString::fromUtf8(projectName);
            item.size = bytes;
            item.links = size.links;
            item.modified = lastActivity;
            item.category = CleanupCategory::oldProjects;
            item.risk = Risk::review;
            item.note = QStringLiteral("Last touched ") + date +
                        QStringLiteral(" — consider archiving to an external drive");
            found.append(std::move(item));
        } else if (idle > idleProjectAfter) {
            for (const FilePath& folder : findNodeModules(project, nodeModulesSearchDepth)) {
                const DiskSizer::Measurement size = DiskSizer::measure(folder);
                const qint64 bytes = size.bytes;
                if (bytes < nodeModulesMinimum)
                    continue;
                ScanItem item;
                item.url = folder;
                item.displayName = QString::fromUtf8(projectName + folder.mid(project.size()));
                item.size = bytes;
                item.links = size.links;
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
