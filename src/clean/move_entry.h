#pragma once

#include "clean/failure.h"

#include <QByteArray>

#include <optional>

struct MoveResult {
    std::optional<Failure> error; // nothing on success
    // With an error: the copy at the destination is complete, but part of the original could
    // not be removed and is still in place, so the item now lies in both places.
    bool copiedWhole = false;
};

// Moves the entry `name` of the open folder `fromFd` to the new entry `toName` of the open
// folder `toFd`, never replacing anything already there. Within one file system this is a
// rename. Across file systems the original is first checked to be removable as a whole (else
// nothing happens), then copied whole, and removed only once the copy is complete; when the
// copy fails the original is untouched and the partial copy is gone.
MoveResult moveEntryReporting(int fromFd, const QByteArray& name, int toFd,
                              const QByteArray& toName);

// The same, with a remainder of the original told as copiedBackPartly.
std::optional<Failure> moveEntry(int fromFd, const QByteArray& name, int toFd,
                                 const QByteArray& toName);

// Renames without replacing; answers 0 or the error number (EXDEV across file systems).
int renameNoReplace(int fromFd, const QByteArray& name, int toFd, const QByteArray& toName);

// Creates the folder and any missing parents with `mode` (less the umask); 0 when it exists.
int makeFolders(const QByteArray& path, unsigned mode);
