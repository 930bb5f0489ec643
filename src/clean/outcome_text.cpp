/*
 * Turns a Failure into the one sentence a user reads, choosing it by the outcome code and filling
 * in the failure's other fields where the sentence needs them. Codes that carry a system error
 * number end in the system's own text for it, which a local helper fetches. Nothing is stored
 * between calls.
 */
#include "clean/outcome_text.h"

#include "clean/changed_midway.h"
#include "tools/simulator_tool.h"

#include <cstring>

namespace {

// The system's one-line text for an error number, in the user's language.
QString systemText(int error) {
    // Tested before the system is asked, because strerror_r could not supply this wording.
    if (error == changedMidwayError)
        return QStringLiteral("Something changed while it was being worked on");
    char buffer[256];
    // The GNU strerror_r: the answer may or may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    // Read through the returned pointer, since the buffer may have been left unwritten.
    // simplified() folds line breaks and runs of spaces into single spaces, so the text stays on
    // one line.
    return QString::fromLocal8Bit(text).simplified();
}

} // namespace

QString outcomeText(const Failure& failure) {
    // Only the outcomes of a failed way back append this ending; it tells the user where the item
    // still lies.
    const QString left = failure.fromTrash ? QStringLiteral(" — left in the Trash")
                                           : QStringLiteral(" — left where it is");
    switch (failure.code) {
    case OutcomeCode::protectedLocation:
        return QStringLiteral("Protected location — skipped");
    case OutcomeCode::alreadyGone:
        return QStringLiteral("Already gone");
    case OutcomeCode::changedSinceScan:
        return QStringLiteral("Changed since the scan \u2014 scan again");
    case OutcomeCode::notAFile:
        return QStringLiteral("Not a file");
    case OutcomeCode::sharedLink:
        return QStringLiteral("Shared with another file — skipped");
    case OutcomeCode::holdsMount:
        return QStringLiteral("Holds a mounted folder — unmount it first");
    case OutcomeCode::destinationInside:
        return QStringLiteral("The destination lies inside the item");
    case OutcomeCode::toolFailed:
        return Tools::simulatorDeleteCommandText() + QStringLiteral(" failed");
    case OutcomeCode::engineFailed:
        // The path field is no location here: its bytes open the sentence as they are, without
        // displayText.
        return QString::fromUtf8(failure.path) + QStringLiteral(" failed");
    case OutcomeCode::engineGone:
        return QStringLiteral("Its container engine is no longer found — nothing was pruned");
    case OutcomeCode::notRemovable:
        return QStringLiteral("Part of it cannot be removed, so it was not moved: ") +
               systemText(failure.errorNumber);
    // Trash::erase answers this when checkRemovable refuses, before removeTree has started, so
    // "nothing was removed" holds. An immutable entry, for example, gives EPERM, and the line ends
    // in "Operation not permitted".
    case OutcomeCode::notDeletable:
        return QStringLiteral("Part of it cannot be removed, so nothing was removed: ") +
               systemText(failure.errorNumber);
    // Here the path is the destination, while the error number says why the original remains.
    case OutcomeCode::partlyMoved:
        return QStringLiteral("Copied to ") + displayText(failure.path) +
               QStringLiteral(", but part of it is still here: ") + systemText(failure.errorNumber);
    case OutcomeCode::trashNotMade:
        return QStringLiteral("Could not make the Trash folder: ") +
               systemText(failure.errorNumber);
    case OutcomeCode::noVolumeTrash:
        return QStringLiteral("Cannot be moved to a Trash on this drive — delete it instead");
    case OutcomeCode::trashNotOpened:
        return QStringLiteral("Could not open the Trash: ") + systemText(failure.errorNumber);
    case OutcomeCode::trashNotWritten:
        return QStringLiteral("Could not write to the Trash: ") + systemText(failure.errorNumber);
    case OutcomeCode::systemError:
        return systemText(failure.errorNumber);
    // Trash::erase also answers this when the name exists but its identity differs from the
    // recorded entry.
    case OutcomeCode::notThere:
        return failure.fromTrash ? QStringLiteral("No longer in the Trash")
                                 : QStringLiteral("No longer where it was moved");
    case OutcomeCode::placeProtected:
        return QStringLiteral("Its original place is protected") + left;
    case OutcomeCode::wayBackReplaced:
        return QStringLiteral("A folder on the way back was replaced") + left;
    case OutcomeCode::originalFolderGone:
        return QStringLiteral("Its original folder is gone") + left;
    case OutcomeCode::originalFolderMounted:
        return QStringLiteral("Its original folder is on another drive now") + left;
    case OutcomeCode::placeTaken:
        return QStringLiteral("Something already exists at ") + displayText(failure.path);
    case OutcomeCode::copiedBackPartly:
        return QStringLiteral("Copied, but the original could not be removed: ") +
               systemText(failure.errorNumber);
    }
    // Reached only by a code that matches no case; without a default label, compilers can warn
    // when a new enumerator is not handled above.
    return systemText(failure.errorNumber);
}
