#include "model/session.h"

#include "model/session_runs.h"

#include <vector>

Session::Plan Session::plannedClean() const {
    return cleanPlan(selectedItems(), permanentDelete_, emptyLogsInPlace_);
}

EffectCounts Session::plannedEffects() const {
    return planEffects(plannedClean(), linkTable_);
}

void Session::clean() {
    // The sheet is the only caller, but a second clean while one runs would act on items the
    // first is still removing: refuse it like every other operation that starts a plan.
    if (busyOrRunning() || isBusy())
        return;
    const Plan plan = plannedClean();
    if (plan.isEmpty())
        return;
    perform(plan);
}

void Session::perform(const Plan& plan, const QString& destination) {
    if (isBusy())
        return;
    setLastUndo(std::nullopt);
    during(Event::cleanStarting, [this, &plan] {
        setPhase(Phase::Cleaning);
        setCleanDone(0);
        setCleanTotal(plan.size());
        setFailures({});
        setRestorable({});
    });
    auto run = std::make_shared<PlanRun>();
    run->plan = plan;
    run->tally.destination = destination;
    run->removed = ReclaimTally(linkTable_);
    run->work = BatchRun<CleanOutcome>::start(
        workPool_, plan.size(), [plan, gate = stepGate_, context = context_](qsizetype i) {
            if (gate)
                gate();
            const auto& [item, action] = plan.at(i);
            return Cleaner::apply(action, item, context);
        });
    planRun_ = run;
    stepTimer_.start();
}

void Session::stopPlan() {
    if (planRun_)
        planRun_->work->stop();
}

void Session::takeSteps() {
    if (planRun_)
        takePlanSteps();
    else if (restoreRun_)
        takeRestoreSteps();
    else if (emptyRun_)
        takeEmptySteps();
    else
        stepTimer_.stop();
}

void Session::takePlanSteps() {
    const std::shared_ptr<PlanRun> run = planRun_;
    bool ended = false;
    const auto steps = run->work->take(ended);
    QList<ScanItem> cleaned;
    qint64 freed = 0;
    bool restorableGrew = false;
    bool failed = false;
    for (const auto& step : steps) {
        const auto& [item, action] = run->plan.at(step.index);
        const CleanOutcome& outcome = step.outcome;
        qint64 gain = outcome.freed;
        // An item taken from its place frees its files with one name, and a shared file only
        // once its last name is gone too. Emptying cuts single-name files alone.
        if (!outcome.error && gain > 0 && action.kind != CleanAction::Kind::emptyFile) {
            const qint64 before = run->removed.total();
            run->removed.add(item);
            gain = run->removed.total() - before;
        }
        // A move that failed half-way may still have made a whole copy: it stays
        // restorable next to the failure.
        if (outcome.movedTo) {
            restorable_.append(
                {item.url, *outcome.movedTo, gain, outcome.placed.value_or(PlacedEntry{})});
            restorableGrew = true;
        }
        if (outcome.error) {
            failures_.append({item.displayName, *outcome.error});
            failed = true;
            ++run->tally.failed;
            emit stepFailed(item, *outcome.error);
        } else {
            freed += gain;
            cleaned.append(item);
            const CleanEffect effect = effectOf(item, action);
            // A move is told by what it carried; what it freed is 0 on the same disk.
            run->tally.done.add(effect, effect == CleanEffect::moved ? item.size : gain);
            if (effect != CleanEffect::trashed)
                run->tally.freed += gain;
        }
        emit stepTaken(item, action.kind, outcome, outcome.error ? 0 : gain);
    }
    if (restorableGrew)
        emit restorableChanged();
    if (failed)
        emit failuresChanged();
    if (!cleaned.isEmpty()) {
        during(Event::itemsCleaned, [this, &cleaned, freed] {
            setReclaimed(reclaimed_ + freed);
            removeCleaned(cleaned);
        });
    }
    setCleanDone(cleanDone_ + steps.size());
    if (ended)
        finishPlan();
}

namespace {

// The folders a batch of cleaned items were, for asking whether a listed path is one of them or
// lies inside one. Most of a path's ancestors have a length no cleaned folder has, and those
// need no lookup.
class Removed {
public:
    void insert(const FilePath& path) {
        const qsizetype length = trimmedLength(path);
        paths_.insert(path.left(length));
        if (qsizetype(lengths_.size()) <= length)
            lengths_.resize(size_t(length) + 1, false);
        lengths_[size_t(length)] = true;
    }
    bool holdsOrContains(const FilePath& path) const {
        const qsizetype length = trimmedLength(path);
        for (qsizetype i = 1; i <= length; ++i) {
            if (i < length && path.at(i) != '/')
                continue;
            if (i < qsizetype(lengths_.size()) && lengths_[size_t(i)] &&
                paths_.contains(QByteArray::fromRawData(path.constData(), i)))
                return true;
        }
        return false;
    }

private:
    static qsizetype trimmedLength(const FilePath& path) {
        return path.size() > 1 && path.endsWith('/') ? path.size() - 1 : path.size();
    }
    QSet<FilePath> paths_;
    std::vector<bool> lengths_;
};

} // namespace

void Session::removeCleaned(const QList<ScanItem>& items) {
    // An entry of the same category inside a removed folder went with it; one of another
    // category stays listed until the next scan.
    QHash<CleanupCategory, Removed> removed;
    bool selectionShrank = false;
    for (const ScanItem& item : items) {
        removed[item.category].insert(item.url);
        selectionShrank = selection_.remove(item.id()) || selectionShrank;
    }
    bool resultsShrank = false;
    for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
        const auto found = results_.find(it.key());
        if (found == results_.end())
            continue;
        QList<ScanItem> kept;
        kept.reserve(found->size());
        for (const ScanItem& other : std::as_const(*found)) {
            if (!it->holdsOrContains(other.url))
                kept.append(other);
        }
        if (kept.size() == found->size())
            continue;
        resultsShrank = true;
        if (kept.isEmpty())
            results_.erase(found);
        else
            *found = std::move(kept);
    }
    announceShrunk(resultsShrank, selectionShrank);
}

void Session::finishPlan() {
    const std::shared_ptr<PlanRun> run = std::move(planRun_);
    planRun_.reset();
    stepTimer_.stop();
    setPermanentDelete(false);
    setEmptyLogsInPlace(false);
    run->tally.notAttempted = run->plan.size() - cleanDone_;
    lastClean_ = run->tally;
    setOutcome(lastClean_);
    setDisk(readDiskStatus(context_));
    during(Event::cleanFinished, [this] { setPhase(Phase::Finished); });
    emit planFinished();
}
