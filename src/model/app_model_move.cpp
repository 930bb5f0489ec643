/*
 * Moves the selected path items of one category to a folder the user picks. moveToDriveStep asks
 * for the folder and compares its volume with the home's: a different volume goes straight to
 * startMovePlan, while the same one raises an alert that leads either back to the picker or on to
 * the move.
 */
#include "model/app_model.h"

#include "clean/cleaner.h"
#include "core/byte_text.h"
#include "model/reclaim_tally.h"

void AppModel::moveToDrive(CleanupCategory category) {
    moveToDriveStep(category);
}

void AppModel::moveToDriveStep(CleanupCategory category) {
    QList<ScanItem> candidates;
    for (const ScanItem& item : selectedItems()) {
        // The other kinds are removed by an outside tool, so they have no folder to move.
        if (item.category == category && item.kind == ScanItem::Kind::path)
            candidates.append(item);
    }
    if (candidates.isEmpty() || busyOrRunning() || isBusy() || !dialogs_)
        return;
    // What leaving this disk frees: a file with a name outside the moved projects stays here.
    ReclaimTally tally(linkTable_);
    for (const ScanItem& item : candidates)
        tally.add(item);
    const qint64 total = tally.total();
    const QString message = QStringLiteral("Move ") +
                            countedNoun(candidates.size(), QStringLiteral("project")) +
                            QStringLiteral(" (") + byteText(total) +
                            QStringLiteral(") to\u2026 \u2014 pick a folder on an external drive "
                                           "to free space on ") +
                            thisComputer() + QLatin1Char('.');
    // The candidates are captured by value: the move takes the items selected when the dialog
    // opened, even if the selection changes before the answer.
    dialogs_->chooseFolder(
        message, QStringLiteral("Move Here"),
        [this, category, candidates](std::optional<FilePath> folder) {
            // No folder, or an empty one, ends the move with nothing changed.
            if (!folder || folder->isEmpty())
                return;
            const auto there = Cleaner::volumeIdentifier(*folder);
            const auto here = Cleaner::volumeIdentifier(context_.home());
            if (there != here) {
                startMovePlan(candidates, *folder);
                return;
            }
            dialogs_->sameDiskAlert(
                QStringLiteral("That folder is on the same disk"),
                QStringLiteral("Moving there won\u2019t free any space. Choose a folder on an "
                               "external drive instead?"),
                QStringLiteral("Choose Another Folder"), QStringLiteral("Move Anyway"),
                [this, category, candidates, folder = *folder](Dialogs::SameDiskChoice choice) {
                    // Choosing another folder starts over and reads the selection again, so the
                    // items and the size in the message may differ from the first time. Moving
                    // anyway keeps the captured list.
                    if (choice == Dialogs::SameDiskChoice::chooseAnotherFolder)
                        moveToDriveStep(category);
                    else
                        startMovePlan(candidates, folder);
                });
        });
}

void AppModel::startMovePlan(const QList<ScanItem>& candidates, const FilePath& destination) {
    // The dialogs answer later: the state may have moved on meanwhile.
    if (busyOrRunning() || isBusy())
        return;
    Plan plan;
    for (const ScanItem& item : candidates)
        plan.append({item, CleanAction::moveTo(destination)});
    QString shown = QString::fromUtf8(destination);
    shown.remove(QStringLiteral("/Volumes/"));
    perform(plan, shown);
}
