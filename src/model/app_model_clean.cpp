/*
 * Turns the selection into a plan and carries it out one item at a time. Each step runs
 * Cleaner::apply on the work pool; its callback on this object's thread records the outcome and
 * starts the next step, so two items of a plan are never worked on at once. planRunning_ stays set
 * from perform until finishPlan, which keeps a second plan from starting in between.
 */
#include "model/app_model.h"

#include "clean/cleaner.h"
#include "model/background.h"
#include "model/category_record.h"

#include <QDateTime>

// Shared by the callbacks of one plan, which keep it alive from step to step; `next` is the index
// of the item to take now.
struct PlanRun {
    AppModel::Plan plan;
    AppModel::SummaryFunction summary;
    qsizetype next = 0;
};

void AppModel::requestClean() {
    if (selectedItems().isEmpty())
        return;
    if (busyOrRunning() || isBusy())
        return;
    setShowConfirmation(true);
}

void AppModel::clean() {
    // The sheet is the only caller, but a second clean while one runs would act on items the
    // first is still removing: refuse it like every other operation that starts a plan.
    if (busyOrRunning() || isBusy())
        return;
    const QList<ScanItem> items = selectedItems();
    if (items.isEmpty())
        return;
    Plan plan;
    plan.reserve(items.size());
    for (const ScanItem& item : items) {
        CleanAction action = CleanAction::trash();
        // Emptying wins over permanent deletion: with both options on, an item of an
        // emptied-in-place category is emptied and the others are deleted.
        if (categoryRecord(item.category).emptiedInPlace && emptyLogsInPlace_)
            action = CleanAction::emptyFile();
        else if (permanentDelete_)
            action = CleanAction::deleteItem();
        plan.append({item, action});
    }
    // Copied now because finishPlan resets permanentDelete_ before it asks for the summary.
    const bool permanent = permanentDelete_;
    perform(plan, [permanent](qsizetype restorableCount) {
        if (restorableCount > 0)
            return QStringLiteral("In the Trash \u2014 empty it to release the space. Undo works "
                                  "until then.");
        if (permanent)
            return QStringLiteral("Deleted permanently.");
        return QStringLiteral("Done \u2014 the space is free.");
    });
}

void AppModel::perform(const Plan& plan, const SummaryFunction& summary) {
    if (planRunning_)
        return;
    planRunning_ = true;
    // Clears a stop left from an earlier plan, which would otherwise end this one before its first
    // step.
    planStopRequested_ = false;
    withTransaction({0.4, 1.0}, [this, &plan] {
        setPhase(Phase::cleaning);
        setCleanDone(0);
        setCleanTotal(plan.size());
        setFailures({});
        setRestorable({});
    });
    auto run = std::make_shared<PlanRun>();
    run->plan = plan;
    run->summary = summary;
    performStep(run);
}

void AppModel::stopPlan() {
    if (planRunning_)
        planStopRequested_ = true;
}

void AppModel::performStep(std::shared_ptr<PlanRun> run) {
    // A stop is seen only between steps, so the item under way still finishes and is recorded. An
    // empty plan ends here too.
    if (run->next >= run->plan.size() || planStopRequested_) {
        finishPlan(run);
        return;
    }
    const auto [item, action] = run->plan.at(run->next);
    runInBackground(
        workPool_, this, [item, action] { return Cleaner::apply(action, item); },
        [this, run, item](CleanOutcome outcome) {
            // A move that failed half-way may still have made a whole copy: it stays
            // restorable next to the failure.
            if (outcome.movedTo) {
                QList<Restorable> restorable = restorable_;
                restorable.append({item.url, *outcome.movedTo, outcome.freed,
                                   outcome.placed.value_or(PlacedEntry{})});
                setRestorable(restorable);
            }
            if (outcome.error) {
                QStringList failures = failures_;
                failures.append(item.displayName + QStringLiteral(": ") + *outcome.error);
                setFailures(failures);
            } else {
                // Only a success takes the item out of the results and the selection; a failed one
                // stays in both.
                withTransaction({0.9, 1.0}, [this, &item, &outcome] {
                    setReclaimed(reclaimed_ + outcome.freed);
                    removeCleaned(item);
                    QSet<QByteArray> selection = selection_;
                    selection.remove(item.id());
                    setSelection(selection);
                });
            }
            setCleanDone(cleanDone_ + 1);
            ++run->next;
            performStep(run);
        });
}

void AppModel::removeCleaned(const ScanItem& item) {
    const auto it = results_.constFind(item.category);
    if (it == results_.cend())
        return;
    const QByteArray id = item.id();
    // The added slash keeps siblings apart: cleaning /a/b also drops /a/b/c, which went with it,
    // but keeps /a/bc.
    const FilePath inside = trimmedPath(item) + '/';
    QList<ScanItem> kept;
    for (const ScanItem& other : *it) {
        if (other.id() == id || trimmedPath(other).startsWith(inside))
            continue;
        kept.append(other);
    }
    Results results = results_;
    if (kept.isEmpty())
        results.remove(item.category);
    else
        results[item.category] = kept;
    setResults(results);
}

void AppModel::finishPlan(std::shared_ptr<PlanRun> run) {
    // Both options are reset after each plan, stopped or not, so a later clean goes to the Trash
    // unless they are set again.
    setPermanentDelete(false);
    setEmptyLogsInPlace(false);
    setSummary(run->summary(restorable_.size()));
    setDisk(readDiskStatus());
    withTransaction({0.6, 0.75}, [this] {
        setPhase(Phase::finished);
        setBurst(QDateTime::currentSecsSinceEpoch());
    });
    // Cleared before the signal: perform would refuse a plan started from a directly connected
    // slot while this is set.
    planRunning_ = false;
    emit planFinished();
}
