#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QList>

// The one guard: what may be offered at scan time and touched at clean time. Both ask it, so a
// path the scan would refuse is never cleaned, and the other way round.
namespace Core {

struct PlatformFolders;
class ScanContext;

// The folders below which items may lie besides the home folder.
const QList<FilePath>& allowedRoots();
// Home-relative folders that are never offered or cleaned whole.
const QList<QByteArray>& protectedLocations();
// What the guard refuses for this home and these platform folders: the protected locations and
// this platform's own (its settings, key and tool folders, its cache, data and state folders, the
// user's folders), relative to the home folder. A scan context works this out once.
QList<QByteArray> guardedLocationsFor(const FilePath& home, const PlatformFolders& folders);

// Collapses "//" and ".", drops a trailing "/", and resolves ".." against the component before
// it only when that component is a real folder: stepping back out of a symbolic link lands
// somewhere else than the text suggests, so such a ".." is kept, and every check refuses a path
// that still holds one. A relative path is returned as it is.
FilePath normalisedPath(const FilePath& path);
// Does the path still step back to a parent ("..") anywhere?
bool holdsParentStep(const FilePath& path);

// May this path be offered and cleaned at all, for the context's home and guarded locations?
// Answers false whenever anything about the path cannot be established.
bool isSafeToClean(const FilePath& path, const ScanContext& context);

// Does the text of the path name a place where items may lie: at least two levels below the
// home folder or an allowed root, and not one of the guarded locations? Only the folders a ".."
// steps back out of are consulted.
bool liesInAllowedPlace(const FilePath& path, const ScanContext& context);

} // namespace Core
