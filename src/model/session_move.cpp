/*
 * Moves the selected path items of one category to a folder the user picks. Control passes through
 * dialog callbacks: the folder chooser, an alert if that folder shares the home folder's volume,
 * then a plan handed to perform(). The candidates are gathered before the chooser opens and copied
 * into the callbacks, so a selection change meanwhile does not alter them.
 */
#include "model/session.h"

#include "clean/cleaner.h"
#include "model/reclaim_tally.h"

void Session::moveToDrive(CleanupCategory category) {
    moveToDriveStep(category);
}

void Session::moveToDriveStep(CleanupCategory category) {
    QList<ScanItem> candidates;
    for (const ScanItem& item : selectedItems()) {
        if (item.category == category && item.kind == ScanItem::Kind::path)
            candidates.append(item);
    }
    if (candidates.isEmpty() || busyOrRunning() || isBusy() || !dialogs_)
        return;
    // What leaving this disk frees: a file with a name outside the moved projects stays here.
    ReclaimTally tally(linkTable_);
    for (const ScanItem& item : candidates)
        tally.add(item);
    dialogs_->chooseMoveFolder(
        candidates.size(), tally.total(),
        [this, category, candidates](std::optional<FilePath> folder) {
            if (!folder || folder->isEmpty())
                return;
            const auto there = Cleaner::volumeIdentifier(*folder);
            const auto here = Cleaner::volumeIdentifier(context_.home());
            // Different volumes start the move at once; on the same volume the user first confirms
            // or picks again.
            if (there != here) {
                startMovePlan(candidates, *folder);
                return;
            }
            dialogs_->sameDiskAlert(
                [this, category, candidates, folder = *folder](Dialogs::SameDiskChoice choice) {
                    // Starting over gathers the candidates and their total afresh from the current
                    // selection.
                    if (choice == Dialogs::SameDiskChoice::chooseAnotherFolder)
                        moveToDriveStep(category);
                    else
                        startMovePlan(candidates, folder);
                });
        });
}

void Session::startMovePlan(const QList<ScanItem>& candidates, const FilePath& destination) {
    // The dialogs answer later: the state may have moved on meanwhile.
    if (busyOrRunning() || isBusy())
        return;
    Plan plan;
    for (const ScanItem& item : candidates)
        plan.append({item, CleanAction::moveTo(destination)});
    perform(plan, QString::fromUtf8(destination));
}
