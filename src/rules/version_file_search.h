#pragma once

#include "core/scan_item.h"

#include <QList>
#include <QSet>

namespace Rules {

struct FoundVersionFiles {
    QList<FilePath> files;
    // False when a folder below could hold one unseen: it could not be read though it can be
    // passed through, or the scan was stopped.
    bool complete = true;
};

// The version files (see version_files.h) in `top` and every folder below it on the same mount,
// by their names alone: links are never followed, and the folders in `skipped` (as paths made
// from `top`), node_modules and .git are not entered. A folder that cannot be read is counted in
// the footer; one the user cannot even pass through holds none that could take effect for them.
FoundVersionFiles findVersionFiles(const FilePath& top, const QSet<FilePath>& skipped);

} // namespace Rules
