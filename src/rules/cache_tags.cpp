/*
 * Finds folders that carry a cache tag and offers them as build caches. cacheTagItems gathers
 * candidates from the project measurements and from findHiddenTags, which searches the home's
 * hidden folders, and holdsCacheTag decides on each. The sorted candidates are then dropped if
 * they lie in a place already taken, touch a mount point or are too small.
 */
#include "rules/cache_tags.h"

#include "core/mount_points.h"
#include "core/unique_fd.h"
#include "rules/fixed_locations.h"
#include "rules/project_survey.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

constexpr char signature[] = "Signature: 8a477f597d28d172789f06886806bc55";
constexpr qint64 cacheTagMinimum = MiB;
// Below the home: ~/.tool (1), ~/.tool/part (2), ~/.tool/part/cache (3).
constexpr int hiddenDepth = 3;

// The added slash keeps neighbours apart: "/a/cache2" begins with "/a/cache" but is not inside it.
bool atOrInside(const FilePath& path, const FilePath& folder) {
    return path == folder || path.startsWith(trimmedPath(folder) + '/');
}

// Matches a guarded location itself, not what lies below it; the walk never gets below one because
// it does not enter it. A path outside the home is not guarded.
bool isGuarded(const FilePath& path, const Core::ScanContext& context) {
    const std::optional<QByteArray> relative = context.relativeToHome(path);
    return relative && context.guardedLocations().contains(*relative);
}

// The tagged folders among the home's hidden folders, breadth first; a guarded location is not
// entered, nor is a tagged folder.
void findHiddenTags(const Core::ScanContext& context, const FilePath& folder, int depth,
                    QList<FilePath>& tagged) {
    for (const ListedEntry& entry : listFolder(folder)) {
        if (isCancelled())
            return;
        // Only the first level needs a leading dot, so ~/.tool/part is searched although "part" is
        // not hidden. Skipping links keeps the walk from looping or leaving the home through one.
        if (!entry.isDirectory || entry.isSymbolicLink ||
            (depth == 1 && !entry.name.startsWith('.')))
            continue;
        if (isGuarded(entry.path, context))
            continue;
        if (holdsCacheTag(entry.path))
            tagged.append(entry.path);
        else if (depth < hiddenDepth)
            findHiddenTags(context, entry.path, depth + 1, tagged);
    }
}

} // namespace

bool holdsCacheTag(const FilePath& folder) {
    const FilePath tag = trimmedPath(folder) + '/' + cacheTagName;
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a pipe with the tag's name
    // from hanging the scan before the check for a regular file can turn it down.
    const UniqueFd fd(
        ::open(tag.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return false;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // One less than the array, to leave out its terminating null, which the file does not hold.
    char start[sizeof signature - 1];
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full. A file
    // shorter than the signature ends with a read of 0 and is no tag.
    while (got < sizeof start) {
        const ssize_t n = ::read(fd.get(), start + got, sizeof start - got);
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return std::memcmp(start, signature, sizeof start) == 0;
}

QList<ScanItem> cacheTagItems(const ProjectSurvey& survey, const QList<ScanItem>& offered) {
    const Core::ScanContext& context = survey.context();
    QList<FilePath> taken;
    for (const ScanItem& item : offered)
        taken.append(trimmedPath(item));
    // The fixed locations count as taken even where no item was offered for them.
    taken += fixedFolderPaths(context);

    QList<FilePath> candidates;
    const QList<SurveyedProject>& projects = survey.projects();
    const std::vector<ProjectMeasurement>& measurements = survey.measurements();
    for (qsizetype i = 0; i < projects.size(); ++i) {
        // The two lists run in parallel: the measurement at i belongs to the project at i.
        const ProjectMeasurement& measured = measurements[std::size_t(i)];
        if (measured.age == ProjectAge::dormant)
            continue;
        for (const MeasuredFolder& modules : measured.nodeModules)
            taken.append(modules.path);
        for (const FilePath& folder : measured.cacheTagFolders) {
            if (holdsCacheTag(folder))
                candidates.append(folder);
        }
    }
    findHiddenTags(context, context.home(), 1, candidates);

    // Outermost first, so that a tagged folder inside another is met after it.
    std::sort(candidates.begin(), candidates.end());
    // The same folder can come from a project and from the hidden folders. unique drops only equal
    // neighbours, so it relies on the sort.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    QList<ScanItem> found;
    for (const FilePath& folder : std::as_const(candidates)) {
        if (isCancelled())
            break;
        if (std::any_of(taken.cbegin(), taken.cend(),
                        [&](const FilePath& t) { return atOrInside(folder, t); }))
            continue;
        // Taken before the checks below, so a tagged folder inside one that is turned down, for
        // example for a mount point, is not offered in its place.
        taken.append(folder);
        // Removing a folder that is, or holds, a mount point would empty the mounted volume.
        const std::optional<FilePath> real = realPath(folder);
        if (!real || MountPoints::anyAtOrBelow(*real))
            continue;
        const DiskSizer::Measurement size = DiskSizer::measure(folder);
        if (size.bytes < cacheTagMinimum)
            continue;
        ScanItem item;
        item.url = folder;
        const FilePath parent = folder.left(folder.lastIndexOf('/'));
        item.displayName = QString::fromUtf8(lastComponent(parent) + '/' + lastComponent(folder));
        item.size = size.bytes;
        item.links = size.links;
        // A measurement without a newest time, given as 0, falls back to the folder's own date.
        item.modified = size.newest ? size.newest : modificationDate(folder);
        item.category = CleanupCategory::buildCaches;
        item.risk = Risk::safe;
        item.note = QStringLiteral("Marked as a cache by the program that made it");
        found.append(std::move(item));
    }
    return found;
}

} // namespace Rules
