#pragma once

#include "model/scan_item.h"

#include <QString>

#include <optional>

// The freedesktop.org Trash: the home trash ($XDG_DATA_HOME/Trash) for items on its volume, a
// top-directory trash ($topdir/.Trash/$uid, else $topdir/.Trash-$uid) for items on any other
// volume, so that trashing is always a rename and never a copy.
namespace Trash {

struct Placed {
    std::optional<FilePath> path; // where the item lies in the trash's files folder
    QString error;                // set when `path` is absent
};

// Moves the entry `name` of the open folder `parentFd` to the Trash. `originalPath` is the
// item's absolute path as recorded for restoring. The info file is written first, created
// exclusively so that its name reserves the item's name in the trash.
Placed put(int parentFd, const FilePath& name, const FilePath& originalPath);

// The home trash folder.
FilePath homeTrash();

// After an item was taken out of a trash's files folder, removes its info file; does nothing
// for a path that is not directly inside a trash's files folder.
void forget(const FilePath& formerPath);

// The Path value of an info file: the bytes percent-encoded, "/" kept.
QByteArray encodedPath(const FilePath& path);

} // namespace Trash
