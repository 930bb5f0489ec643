#include "model/app_model.h"

#include "clean/cleaner.h"
#include "model/background.h"
#include "model/byte_text.h"

struct RestoreRun {
    QList<Restorable> entries; // in the order they are moved back: last cleaned first
    qsizetype next = 0;
    qint64 restoredBytes = 0;
    QStringList failures;
};

void AppModel::restore() {
    if (restorable_.isEmpty() || busyOrRunning() || isBusy())
        return;
    restoreRunning_ = true;
    auto run = std::make_shared<RestoreRun>();
    run->entries.reserve(restorable_.size());
    for (auto it = restorable_.crbegin(); it != restorable_.crend(); ++it)
        run->entries.append(*it);
    restoreStep(run);
}

void AppModel::restoreStep(std::shared_ptr<RestoreRun> run) {
    if (run->next < run->entries.size()) {
        const Restorable entry = run->entries.at(run->next);
        runInBackground(
            workPool_, this,
            [entry] { return Cleaner::moveBack(entry.current, entry.original, entry.placed); },
            [this, run, entry](std::optional<QString> error) {
                if (error)
                    run->failures.append(QString::fromUtf8(lastComponent(entry.original)) +
                                         QStringLiteral(": ") + *error);
                else
                    run->restoredBytes += entry.size;
                ++run->next;
                restoreStep(run);
            });
        return;
    }
    setRestorable({});
    setFailures(run->failures);
    withTransaction({0.8, 1.0}, [this, run] {
        setReclaimed(std::max<qint64>(0, reclaimed_ - run->restoredBytes));
    });
    if (!run->failures.isEmpty())
        setSummary(QStringLiteral("Some items could not be restored."));
    else
        setSummary(QStringLiteral("Restored ") +
                   countedNoun(run->entries.size(), QStringLiteral("item")) + QLatin1Char('.'));
    setDisk(readDiskStatus());
    restoreRunning_ = false;
    emit restoreFinished();
    // The rescan empties the failure list like every scan does; the undo's own failures would
    // vanish the moment they were written, leaving "Some items could not be restored." with
    // nothing to show for it. They stay until the next scan the user starts.
    startScan();
    setFailures(run->failures);
}
