#include "model/session.h"

#include "model/session_runs.h"

void Session::restore() {
    if (restorable_.isEmpty() || busyOrRunning() || isBusy())
        return;
    auto run = std::make_shared<RestoreRun>();
    run->entries.reserve(restorable_.size());
    for (auto it = restorable_.crbegin(); it != restorable_.crend(); ++it)
        run->entries.append(*it);
    setLastUndo(std::nullopt);
    during(Event::restoreStarting, [this, &run] {
        setPhase(Phase::Restoring);
        setCleanDone(0);
        setCleanTotal(run->entries.size());
    });
    run->work = BatchRun<std::optional<Failure>>::start(
        workPool_, run->entries.size(),
        [entries = run->entries, gate = stepGate_, context = context_](qsizetype i) {
            if (gate)
                gate();
            const Restorable& entry = entries.at(i);
            return Cleaner::moveBack(entry.current, entry.original, entry.placed, context);
        });
    restoreRun_ = run;
    stepTimer_.start();
}

void Session::takeRestoreSteps() {
    const std::shared_ptr<RestoreRun> run = restoreRun_;
    bool ended = false;
    const auto steps = run->work->take(ended);
    qint64 bytes = 0;
    for (const auto& step : steps) {
        const Restorable& entry = run->entries.at(step.index);
        if (step.outcome)
            run->failures.append({QString::fromUtf8(lastComponent(entry.original)), *step.outcome});
        else
            bytes += entry.size;
    }
    if (bytes > 0) {
        run->restoredBytes += bytes;
        during(Event::itemsRestored,
               [this, bytes] { setReclaimed(std::max<qint64>(0, reclaimed_ - bytes)); });
    }
    setCleanDone(cleanDone_ + steps.size());
    if (ended)
        finishRestore();
}

void Session::finishRestore() {
    const std::shared_ptr<RestoreRun> run = std::move(restoreRun_);
    restoreRun_.reset();
    stepTimer_.stop();
    setRestorable({});
    setFailures(run->failures);
    const RestoreTally tally{run->entries.size(), run->failures.size()};
    setOutcome(tally);
    setLastUndo(tally);
    setDisk(readDiskStatus(context_));
    emit restoreFinished();
    // Items came back: the results are stale. The rescan empties the failure list like every
    // scan does; the undo's own failures would vanish the moment they were written, leaving
    // an outcome of failed entries with nothing to show for it. They stay, with the outcome, until
    // the next scan or clean the user starts.
    beginScan();
    setFailures(run->failures);
}
