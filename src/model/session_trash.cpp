/*
 * Permanently erases what the session has put in the Trash, and tells which items the Trash would
 * refuse. emptyTrashed copies the entries into a run, starts it on the work pool and starts the
 * step timer. takeEmptySteps then collects finished steps, and when the run has ended it calls
 * finishEmpty, which settles the session's lists, totals and phase. emptyRun_ holds the run
 * between these calls.
 */
#include "model/session.h"

#include "clean/trash.h"
#include "core/category_record.h"
#include "model/session_runs.h"

namespace {

bool inTrash(const Restorable& entry) {
    return !entry.placed.infoFile.isEmpty();
}

} // namespace

int Session::trashedCount() const {
    return int(std::count_if(restorable_.cbegin(), restorable_.cend(), inTrash));
}

QList<ScanItem> Session::withoutTrash(const QList<ScanItem>& items) const {
    QList<ScanItem> refused;
    for (const ScanItem& item : items) {
        const CategoryRecord& record = categoryRecord(item.category);
        // Items that are not removed by way of the Trash cannot be refused by it, so they are
        // passed over before it is asked. Logs count among them only while emptyLogsInPlace_ is
        // set.
        if (item.kind != ScanItem::Kind::path || record.trashEntries || record.removedByItsTool() ||
            (record.emptiedInPlace && emptyLogsInPlace_))
            continue;
        if (!Trash::canTake(item.url, context_))
            refused.append(item);
    }
    return refused;
}

void Session::emptyTrashed() {
    if (busyOrRunning() || isBusy())
        return;
    auto run = std::make_shared<EmptyRun>();
    for (const Restorable& entry : std::as_const(restorable_)) {
        if (inTrash(entry))
            run->entries.append(entry);
    }
    if (run->entries.isEmpty())
        return;
    during(Event::cleanStarting, [this, &run] {
        setPhase(Phase::Cleaning);
        setCleanDone(0);
        setCleanTotal(run->entries.size());
    });
    // The workers read their own copy of the entries and touch no session state. The index each
    // step reports is a position in run->entries, so that list must keep its order until the run
    // ends.
    run->work = BatchRun<std::optional<Failure>>::start(
        workPool_, run->entries.size(), [entries = run->entries, gate = stepGate_](qsizetype i) {
            if (gate)
                gate();
            const Restorable& entry = entries.at(i);
            return Trash::erase(entry.current, entry.placed);
        });
    emptyRun_ = run;
    stepTimer_.start();
}

void Session::takeEmptySteps() {
    const std::shared_ptr<EmptyRun> run = emptyRun_;
    bool ended = false;
    const auto steps = run->work->take(ended);
    qint64 freed = 0;
    for (const auto& step : steps) {
        const Restorable& entry = run->entries.at(step.index);
        // An outcome that holds a value is a failure; an empty one means the entry was erased.
        if (step.outcome) {
            run->failures.append({QString::fromUtf8(lastComponent(entry.original)), *step.outcome});
        } else {
            run->emptied.append(entry);
            freed += entry.size;
        }
    }
    // Keeps the running total current during the run. finishEmpty adds up the same entries again,
    // but for lastClean_ and the outcome, not for emptiedBytes_.
    if (freed > 0) {
        emptiedBytes_ += freed;
        emit reclaimedChanged();
    }
    setCleanDone(cleanDone_ + steps.size());
    if (ended)
        finishEmpty();
}

void Session::finishEmpty() {
    const std::shared_ptr<EmptyRun> run = std::move(emptyRun_);
    emptyRun_.reset();
    stepTimer_.stop();
    // Gone for good: no longer anything to put back.
    QList<Restorable> kept = restorable_;
    // Entries that failed to erase stay restorable.
    kept.removeIf([&run](const Restorable& entry) { return run->emptied.contains(entry); });
    setRestorable(kept);
    setFailures(run->failures);
    qint64 freed = 0;
    for (const Restorable& entry : std::as_const(run->emptied))
        freed += entry.size;
    // What the clean moved to the Trash and is now emptied from it counts as freed: the readout
    // turns from what went to the Trash to the space reclaimed.
    const auto trashed = std::size_t(CleanEffect::trashed);
    const auto deleted = std::size_t(CleanEffect::deleted);
    const qint64 count = run->emptied.size();
    // Stops at zero because more may be emptied than the last clean trashed: with 2 items trashed
    // and 5 emptied, trashed becomes 0 while deleted still grows by 5.
    lastClean_.done.items[trashed] = std::max<qint64>(0, lastClean_.done.items[trashed] - count);
    lastClean_.done.bytes[trashed] = std::max<qint64>(0, lastClean_.done.bytes[trashed] - freed);
    lastClean_.done.items[deleted] += count;
    lastClean_.done.bytes[deleted] += freed;
    lastClean_.freed += freed;
    setOutcome(EmptyTally{count, freed, run->failures.size()});
    setDisk(readDiskStatus(context_));
    during(Event::cleanFinished, [this] { setPhase(Phase::Finished); });
    emit trashEmptied();
}
