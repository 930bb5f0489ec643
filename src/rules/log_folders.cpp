/*
 * Searches the log folders of the table for large files without searching one again that a wider
 * search already covers. Rows are resolved to existing folders first, because each must be
 * compared with all others before any search starts.
 */
#include "rules/log_folders.h"

#include "core/scan_context.h"
#include "rules/fixed_locations.h"
#include "rules/rule_support.h"
#include "scan/disk_sizer.h"

namespace Rules {

namespace {

bool within(const FilePath& path, const FilePath& folder) {
    // The added slash keeps "/a/logs2" from counting as inside "/a/logs".
    return path == folder || path.startsWith(folder + '/');
}

// How much of a folder's content a rule admits: any name over every log name over log names.
int breadth(DiskSizer::LogNames names) {
    switch (names) {
    case DiskSizer::LogNames::any:
        return 2;
    case DiskSizer::LogNames::containing:
        return 1;
    case DiskSizer::LogNames::logNamed:
        return 0;
    }
    return 0;
}

} // namespace

void appendLogFolderItems(const Core::ScanContext& context, QList<ScanItem>& into) {
    struct Root {
        FilePath folder;
        DiskSizer::LogNames names;
    };
    QList<Root> roots;
    for (const Locations::LogFolder& row : Locations::logFolders) {
        const std::optional<FilePath> folder = context.inBase(row.folder.base, row.folder.folder);
        if (folder && folderExists(*folder))
            roots.append({*folder, row.names});
    }
    for (qsizetype i = 0; i < roots.size(); ++i) {
        bool covered = false;
        for (qsizetype j = 0; j < roots.size() && !covered; ++j) {
            // Of two rows with the same folder and equal breadth only the later gives way;
            // otherwise each would cover the other and neither be searched.
            const bool outer = roots[j].folder != roots[i].folder
                                   ? within(roots[i].folder, roots[j].folder)
                                   : j < i;
            // An outer search for log names (0) does not cover an inner folder admitting any name
            // (2).
            covered = j != i && outer && breadth(roots[j].names) >= breadth(roots[i].names);
        }
        if (!covered)
            DiskSizer::largeFiles(roots[i].folder, {}, context.settings().largeLogBytes(),
                                  roots[i].names, into);
    }
}

} // namespace Rules
