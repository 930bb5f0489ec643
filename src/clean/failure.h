#pragma once

#include "model/scan_item.h"

// Why an action on an item, or moving an item back, did not happen or did not wholly happen.
// Callers branch on the code; outcomeText() alone turns a failure into the words shown for it.
enum class OutcomeCode {
    // Refused before the item was touched.
    protectedLocation,
    alreadyGone,
    notAFile,
    sharedLink, // a file that another name shares the data of
    holdsMount,
    destinationInside,
    // Met on the way.
    toolFailed,
    notRemovable,    // a move across volumes found part of the item unremovable; errorNumber
    partlyMoved,     // the copy is whole at `path` but part of the original stayed; errorNumber
    trashNotMade,    // errorNumber
    noVolumeTrash,   // the item's volume has no Trash that can be used
    trashNotOpened,  // errorNumber
    trashNotWritten, // errorNumber
    systemError,     // errorNumber, which may be changedMidwayError
    // Moving back.
    notThere,           // the entry put there is no longer there; fromTrash
    placeProtected,     // fromTrash
    wayBackReplaced,    // a folder on the way back is no longer a real folder; fromTrash
    originalFolderGone, // fromTrash
    placeTaken,         // `path` is the name something else holds now
    copiedBackPartly, // back across volumes whole, but part of the moved entry stayed; errorNumber
};

struct Failure {
    OutcomeCode code = OutcomeCode::systemError;
    int errorNumber = 0;    // the system's error number, for the codes noted above
    FilePath path{};        // for the codes noted above
    bool fromTrash = false; // the item waits in the Trash rather than where a move put it

    static Failure system(int errorNumber) { return {OutcomeCode::systemError, errorNumber}; }
    friend bool operator==(const Failure&, const Failure&) = default;
};
