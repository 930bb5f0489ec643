#pragma once

#include "clean/clean_action.h"
#include "clean/failure.h"
#include "core/scan_context.h"
#include "core/scan_item.h"

#include <optional>

// The freedesktop.org Trash: the home trash ($XDG_DATA_HOME/Trash) for items on its mount, a
// top-directory trash ($topdir/.Trash/$uid, else $topdir/.Trash-$uid) for items on any other
// mount (a bind mount of the home's own file system included), so that trashing is always a
// rename and never a copy.
struct statx;

namespace Trash {

struct Placed {
    std::optional<FilePath> path; // where the item lies in the trash's files folder
    std::optional<Failure> error; // set when `path` is absent
    PlacedEntry entry;            // with `path`: the item there and the info file written
};

// Moves the entry `name` of the open folder `parentFd` to the Trash. `originalPath` is the
// item's absolute path as recorded for restoring; the home trash is the context's. The info file is
// written whole first, then linked to its name, exclusively, so that the name reserves the item's
// name in the trash; when the item cannot be moved, what was reserved or made for it is taken away
// again. `item`, when given, is the entry's statx answer with at least STATX_INO | STATX_BTIME
// (and STATX_MNT_ID, else that is read again), read just before by the caller.
Placed put(int parentFd, const FilePath& name, const FilePath& originalPath,
           const Core::ScanContext& context, const struct statx* item = nullptr);

// Is there a trash the item at `path` can be moved to (one exists, or could be made)? Changes
// nothing; asked when the plan is shown, before the clean.
bool canTake(const FilePath& path, const Core::ScanContext& context);

// The home trash folder of the context's home and environment.
FilePath homeTrash(const Core::ScanContext& context);

// Is the info file written for the entry still the one at its name?
bool holdsInfo(const PlacedEntry& placed);

// After an item was taken out of the trash, removes the info file written for it; nothing when
// another file holds that name now.
void forget(const PlacedEntry& placed);

// Adds the line of a folder just trashed (`placedPath`, described by `placed`) to its trash's
// directorysizes cache, as trash implementations that trash folders should; `size` is its size
// in bytes.
void recordFolderSize(const FilePath& placedPath, const PlacedEntry& placed, qint64 size);

// Deletes the entry `name` of the trash files folder `filesFd` for good, and then its info file,
// and drops its line from the trash's directorysizes. With `placed`, only when the entry and
// its info file are still the ones a trashing put there (else notThere, nothing touched).
// Read-only folders of the user inside the entry are no obstacle (removeTree); when part of it
// cannot go, nothing is removed.
std::optional<Failure> erase(int filesFd, const FilePath& name,
                             const std::optional<PlacedEntry>& placed = std::nullopt);

// The same for an entry named by its path in a trash files folder, as a trashing reported it.
std::optional<Failure> erase(const FilePath& placedPath, const PlacedEntry& placed);

// The Path value of an info file: the bytes percent-encoded, "/" kept.
QByteArray encodedPath(const FilePath& path);

} // namespace Trash
