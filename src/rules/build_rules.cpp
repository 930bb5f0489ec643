#include "rules/rules.h"

#include "core/mount_points.h"
#include "rules/abbreviated_date.h"
#include "rules/build_outputs.h"
#include "rules/cache_tags.h"
#include "rules/fixed_locations.h"
#include "rules/project_survey.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

constexpr qint64 buildCacheMinimum = MiB;

// Is the output still a real folder of the project's own volume? The listing may be stale, and
// emptying a folder that is, or holds, a mount point would empty the mounted volume instead.
bool isOwnFolder(const FilePath& project, const BuildOutput& output) {
    // A handle to look up names in, not to read: the walk has read the folder already.
    const int projectFd = ::open(project.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (projectFd < 0)
        return false;
    struct stat st {};
    const bool plainFolder =
        ::fstatat(projectFd, output.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && !MountPoints::isMountRoot(projectFd, output.name.constData());
    ::close(projectFd);
    if (!plainFolder)
        return false;
    // The mount table lists real paths; the project's path may run through a link.
    const std::optional<FilePath> real = realPath(output.path);
    return real && !MountPoints::anyAtOrBelow(*real);
}

QList<ScanItem> idleProjectOutput(const SurveyedProject& project,
                                  const ProjectMeasurement& measured, Timestamp lastActivity) {
    QList<ScanItem> found;
    const QString idleNote = QStringLiteral("Project idle since ") + abbreviatedDate(lastActivity) +
                             QStringLiteral(" — rebuilt by the next build");
    const QByteArray projectName = lastComponent(project.folder);
    for (const MeasuredOutput& measuredOutput : measured.buildOutputs) {
        const BuildOutput& output = measuredOutput.output;
        if (measuredOutput.bytes < buildCacheMinimum || !isOwnFolder(project.folder, output))
            continue;
        ScanItem item;
        item.url = output.path;
        item.displayName = QString::fromUtf8(projectName + '/' + output.name);
        item.size = measuredOutput.bytes;
        item.links = measuredOutput.links;
        item.modified = lastActivity;
        item.category = CleanupCategory::buildCaches;
        item.risk = output.risk;
        item.note = output.note.isEmpty() ? idleNote : output.note;
        found.append(std::move(item));
    }
    return found;
}

} // namespace

QList<ScanItem> buildCacheItems(const ProjectSurvey& survey) {
    QList<ScanItem> found;
    for (const Locations::FixedFolder& row : Locations::buildCaches) {
        if (isCancelled())
            return found;
        if (std::optional<ScanItem> item = fixedFolderItem(
                survey.context(), row, CleanupCategory::buildCaches, buildCacheMinimum))
            found.append(std::move(*item));
    }
    // Idle projects only: a dormant project is offered whole, output and all, and listing its
    // output too would count those bytes twice.
    const QList<SurveyedProject>& projects = survey.projects();
    const std::vector<ProjectMeasurement>& measurements = survey.measurements();
    for (qsizetype i = 0; i < projects.size() && !isCancelled(); ++i) {
        const ProjectMeasurement& measured = measurements[std::size_t(i)];
        if (measured.age == ProjectAge::idle)
            found += idleProjectOutput(projects.at(i), measured,
                                       measured.lastActivity.value_or(survey.now()));
    }
    found += cacheTagItems(survey, found);
    return found;
}

} // namespace Rules
