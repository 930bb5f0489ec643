/*
 * Turns the survey's project measurements into cleanup items. A dormant project is offered whole,
 * for review; an idle one offers its node_modules folders one by one, as safe; an active one
 * yields nothing, since its measurement lists no such folders. The overloads taking a context
 * build a survey of their own, while the last reads one that other rules may share.
 */
#include "rules/rules.h"

#include "rules/abbreviated_date.h"
#include "rules/project_survey.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"

namespace Rules {

namespace {

constexpr qint64 dormantMinimum = 5 * MiB;
constexpr qint64 nodeModulesMinimum = MiB;

} // namespace

QList<ScanItem> projectItems(const Core::ScanContext& context) {
    return projectItems(ProjectSurvey(context));
}

QList<ScanItem> projectItems(const Core::ScanContext& context, Timestamp now) {
    return projectItems(ProjectSurvey(context, now));
}

QList<ScanItem> projectItems(const ProjectSurvey& survey) {
    QList<ScanItem> found;
    const QList<SurveyedProject>& projects = survey.projects();
    const std::vector<ProjectMeasurement>& measurements = survey.measurements();
    // Both lists run in the same order, so one index serves both; a stopped scan returns what was
    // found so far.
    for (qsizetype i = 0; i < projects.size() && !isCancelled(); ++i) {
        const FilePath& project = projects.at(i).folder;
        const ProjectMeasurement& measured = measurements[std::size_t(i)];
        const Timestamp lastActivity = measured.lastActivity.value_or(survey.now());
        const QByteArray projectName = lastComponent(project);

        if (measured.age == ProjectAge::dormant) {
            const Timestamp lastWritten = measured.lastWritten.value_or(lastActivity);
            // A dormant project below 5 MiB is dropped altogether: its node_modules were not
            // measured separately.
            if (measured.bytes < dormantMinimum)
                continue;
            ScanItem item;
            item.url = project;
            item.displayName = QString::fromUtf8(projectName);
            item.size = measured.bytes;
            item.links = measured.links;
            item.modified = lastWritten;
            item.category = CleanupCategory::oldProjects;
            item.risk = Risk::review;
            item.note = QStringLiteral("Last touched ") + abbreviatedDate(lastWritten) +
                        QStringLiteral(" — consider archiving to an external drive");
            found.append(std::move(item));
            continue;
        }
        // Dependencies are dated by lastActivity, which ignores build and editor folders, unlike
        // the lastWritten used above.
        const QString date = abbreviatedDate(lastActivity);
        for (const MeasuredFolder& folder : measured.nodeModules) {
            if (folder.bytes < nodeModulesMinimum)
                continue;
            ScanItem item;
            item.url = folder.path;
            // For project /home/u/dev/app, the folder /home/u/dev/app/web/node_modules shows as
            // "app/web/node_modules".
            item.displayName = QString::fromUtf8(projectName + folder.path.mid(project.size()));
            item.size = folder.bytes;
            item.links = folder.links;
            item.modified = lastActivity;
            item.category = CleanupCategory::nodeModules;
            item.risk = Risk::safe;
            item.note = QStringLiteral("Project idle since ") + date +
                        QStringLiteral(" — `npm install` restores it");
            found.append(std::move(item));
        }
    }
    return found;
}

} // namespace Rules
