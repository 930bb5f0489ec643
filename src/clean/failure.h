#pragma once

#include "core/scan_item.h"

// Why an action on an item, or moving an item back, did not happen or did not wholly happen.
// Callers branch on the code; outcomeText() alone turns a failure into the words shown for it.
enum class OutcomeCode {
    // Refused before the item was touched.
    protectedLocation,
    alreadyGone,
    changedSinceScan, // another entry, or another kind of entry, lies at the item's path now
    notAFile,
    sharedLink, // a file whose data another name shares
    holdsMount,
    destinationInside,
    // Met on the way; the ones with an error number say so.
    toolFailed,   // the simulator tool did not delete the unavailable simulators
    engineFailed, // path: the prune command that failed, as text
    engineGone,   // the container engine that reported the item is not found any more
    notRemovable, // errorNumber: part of the item cannot go, so nothing was copied across
    notDeletable, // errorNumber: part of the item cannot go, so nothing was removed
    partlyMoved,  // errorNumber, path: the copy at `path` is whole, part of the original stayed
    trashNotMade, // errorNumber
    noVolumeTrash,
    trashNotOpened,  // errorNumber
    trashNotWritten, // errorNumber
    systemError,     // errorNumber, which may be changedMidwayError
    // Moving back; the ones marked fromTrash say where the item was left.
    notThere,              // fromTrash: the entry put there is no longer there
    placeProtected,        // fromTrash
    wayBackReplaced,       // fromTrash: a folder on the way back is no longer a real folder
    originalFolderGone,    // fromTrash
    originalFolderMounted, // fromTrash: another mount covers its original folder now
    placeTaken,            // path: the name something else holds now
    copiedBackPartly,      // errorNumber: back whole across volumes, but part of it also stayed
};

struct Failure {
    OutcomeCode code = OutcomeCode::systemError;
    int errorNumber = 0; // the system's error number
    FilePath path{};
    bool fromTrash = false; // the item waits in the Trash, not where a move put it

    static Failure system(int errorNumber) { return {OutcomeCode::systemError, errorNumber}; }
    friend bool operator==(const Failure&, const Failure&) = default;
};
