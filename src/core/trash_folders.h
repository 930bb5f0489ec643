#pragma once

#include "core/scan_context.h"

#include <QList>

// Where the user's Trash folders are (the freedesktop.org layout): the home trash in the data
// folder, and a top-directory trash at the top of each other mount ($topdir/.Trash/$uid when
// $topdir/.Trash is a real folder with the sticky bit, else $topdir/.Trash-$uid).
namespace Core {

struct TrashFolder {
    FilePath folder; // holds files/ and info/
    // The mount's top folder, against which the info files record relative paths; empty for
    // the home trash, whose info files record absolute paths.
    FilePath top;
};

FilePath homeTrashFolder(const ScanContext& context);

// The top-directory trash of `top` that exists as a real folder of the effective user (links
// not followed), if any: the shared .Trash/$uid first, then .Trash-$uid.
std::optional<FilePath> existingTopTrash(const FilePath& top);

// The Trash folders a scan of the home covers: the home trash and the top-directory trash of
// each mount whose top folder lies inside the home, those that exist. Paths are given below
// the context's home as it is written, also where the home is reached through a link.
QList<TrashFolder> coveredTrashFolders(const ScanContext& context);

} // namespace Core
