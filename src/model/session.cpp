#include "model/session.h"

#include "core/category_applicability.h"
#include "core/disk_status.h"
#include "model/session_runs.h"
#include "rules/rules.h"

#include <algorithm>

Session::Session(const Core::ScanContext& context, const QList<ScanItem>& items, QObject* parent)
    : QObject(parent), context_(context) {
    // The blurbs name the user's thresholds from the start; a file that cannot be read is said
    // when a scan begins.
    auto read = Core::readUserSettings(Core::userSettingsFile(context_));
    if (const Core::UserSettings* settings = std::get_if<Core::UserSettings>(&read))
        context_ = context_.withSettings(*settings);
    // Clean actions and moves back run strictly one after another.
    workPool_.setMaxThreadCount(1);
    // Ten times a second: often enough for progress to look live, rarely enough that a window
    // redrawing for each update leaves the processor to the work (a frame a step would redraw
    // the whole window sixty times a second for a handful of items each).
    stepTimer_.setInterval(100);
    connect(&stepTimer_, &QTimer::timeout, this, &Session::takeSteps);
    disk_ = readDiskStatus(context_);
    hasFullDiskAccess_ = probeFullDiskAccess(context_);
    for (const ScanItem& item : items)
        addResult(results_, item);
    // First in line, so views that follow the results see the categories they belong to.
    connect(this, &Session::resultsChanged, this, &Session::updateShown);
    applicable_ = applicableCategories(context_.home());
    updateShown();
}

Session::~Session() {
    // Units and clean actions must not post into a session that is gone. Every stream is a child
    // of the session, an aborted one too while its workers wind down; deleting a stream stops its
    // units without waiting for them (quitting mid-scan is immediate), and they post nothing
    // afterwards.
    qDeleteAll(findChildren<ScanStream*>(QString(), Qt::FindDirectChildrenOnly));
    scanTask_ = nullptr;
    // A clean or undo under way ends after its current step; the rest is not attempted.
    if (planRun_)
        planRun_->work->stop();
    if (restoreRun_)
        restoreRun_->work->stop();
    if (emptyRun_)
        emptyRun_->work->stop();
    workPool_.waitForDone();
}

// --- setters: compare first, so an equal value notifies nobody ------------------------------

#define HALCYRA_SET(member, value, signal)                                                         \
    do {                                                                                           \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        emit signal();                                                                             \
    } while (false)

void Session::setPhase(Phase phase) {
    if (phase_ == phase)
        return;
    phase_ = phase;
    // A clean counts what it frees from the session's total at its start; views that react to
    // the new phase already read the fresh count.
    if (phase_ == Phase::Cleaning && (reclaimedBefore_ != reclaimed_ || emptiedBytes_ != 0)) {
        reclaimedBefore_ = reclaimed_;
        emptiedBytes_ = 0;
        emit reclaimedChanged();
    }
    emit phaseChanged();
}
void Session::setResults(const Results& results) {
    if (results_ == results)
        return;
    results_ = results;
    resultsEdited();
    emit resultsChanged();
}
void Session::setCompleted(const QSet<CleanupCategory>& completed) {
    if (completed_ == completed)
        return;
    completed_ = completed;
    updateCompletedCount();
    emit completedChanged();
}
void Session::setSelection(const QSet<QByteArray>& selection) {
    if (selection_ == selection)
        return;
    selection_ = selection;
    selectionEdited();
    emit selectionChanged();
}
void Session::setPermanentDelete(bool on) {
    HALCYRA_SET(permanentDelete_, on, permanentDeleteChanged);
}
void Session::setEmptyLogsInPlace(bool on) {
    HALCYRA_SET(emptyLogsInPlace_, on, emptyLogsInPlaceChanged);
}
void Session::setCleanDone(qint64 value) {
    HALCYRA_SET(cleanDone_, value, cleanDoneChanged);
}
void Session::setCleanTotal(qint64 value) {
    HALCYRA_SET(cleanTotal_, value, cleanTotalChanged);
}
void Session::setReclaimed(qint64 value) {
    HALCYRA_SET(reclaimed_, value, reclaimedChanged);
}
void Session::setOutcome(const RunOutcome& outcome) {
    // Announced even when equal: each run that ends is news to whoever shows its outcome.
    lastOutcome_ = outcome;
    emit outcomeChanged();
}
void Session::setFailures(const QList<ItemFailure>& failures) {
    HALCYRA_SET(failures_, failures, failuresChanged);
}
void Session::setLastUndo(const std::optional<RestoreTally>& undo) {
    HALCYRA_SET(lastUndo_, undo, lastUndoChanged);
}
void Session::setRestorable(const QList<Restorable>& restorable) {
    HALCYRA_SET(restorable_, restorable, restorableChanged);
}
void Session::setDisk(DiskStatus disk) {
    HALCYRA_SET(disk_, disk, diskChanged);
}
void Session::setHasFullDiskAccess(bool on) {
    HALCYRA_SET(hasFullDiskAccess_, on, hasFullDiskAccessChanged);
}

#undef HALCYRA_SET

void Session::setScanTask(ScanStream* task) {
    if (scanTask_ == task)
        return;
    scanTask_ = task;
    emit scanTaskChanged();
}

// --- changes ---------------------------------------------------------------------------------

void Session::during(Event event, const std::function<void()>& changes) {
    const Event outer = event_;
    event_ = event;
    changes();
    event_ = outer;
}

// --- summaries -----------------------------------------------------------------------------

qint64 Session::bytes(CleanupCategory category) const {
    qint64 total = 0;
    const auto it = results_.constFind(category);
    if (it != results_.cend()) {
        for (const ScanItem& item : *it)
            total += item.size;
    }
    return total;
}

QList<CleanupCategory> Session::sortedCategories() const {
    QList<QPair<CleanupCategory, qint64>> totals;
    for (CleanupCategory c : allCategories())
        totals.append({c, bytes(c)});
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QList<CleanupCategory> sorted;
    for (const auto& entry : totals)
        sorted.append(entry.first);
    return sorted;
}

void Session::updateShown() {
    QList<CleanupCategory> shown;
    for (CleanupCategory c : allCategories()) {
        if (applicable_.contains(c) || !results_.value(c).isEmpty() ||
            (keepShown_ && shown_.contains(c)))
            shown.append(c);
    }
    if (shown == shown_) {
        updateFound();
        return;
    }
    shown_ = shown;
    // Totals and counts first, so views that follow the categories read them fresh.
    updateFound();
    updateCompletedCount();
    emit shownCategoriesChanged();
}

void Session::updateFound() {
    Found found;
    found.perCategory.reserve(shown_.size());
    for (CleanupCategory c : shown_) {
        const qint64 bytes = this->bytes(c);
        found.perCategory.append(double(bytes));
        found.bytes += bytes;
        found.count += int(results_.value(c).size());
    }
    found.categories = int(results_.size());
    if (found == found_)
        return;
    found_ = found;
    emit foundChanged();
}

void Session::updateCompletedCount() {
    int count = 0;
    for (CleanupCategory c : completed_)
        count += isShown(c) ? 1 : 0;
    if (count == completedCount_)
        return;
    completedCount_ = count;
    emit completedCountChanged();
}

// --- scan lifecycle ------------------------------------------------------------------------

void Session::setUnitRunner(UnitRunner runner) {
    unitRunner_ = std::move(runner);
}

QList<FilePath> Session::unreadablePaths() const {
    QList<FilePath> paths = unreadable_.values();
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

bool Session::busyOrRunning() const {
    return phase_ == Phase::Scanning || phase_ == Phase::Cleaning || phase_ == Phase::Restoring;
}

void Session::startScan() {
    // While an undo moves items back, a scan would find them missing and call the category
    // clear; the undo starts its own scan when it ends.
    if (busyOrRunning() || isBusy())
        return;
    setLastUndo(std::nullopt);
    beginScan();
}

void Session::beginScan() {
    if (scanTask_) {
        // A finished stream is simply dropped; a running one is told to stop first.
        scanTask_->cancel();
        scanTask_->releaseWhenStopped();
        setScanTask(nullptr);
    }
    if (!takeSettings()) {
        // A file that cannot be read leaves nothing offered: what it ignores is unknown.
        during(Event::scanStarting, [this] { resetForScan(); });
        during(Event::scanSettled, [this] { setPhase(Phase::Idle); });
        // Later, like the end of any scan: whoever started it is waiting for it by then.
        QMetaObject::invokeMethod(this, &Session::scanFinished, Qt::QueuedConnection);
        return;
    }
    setHasFullDiskAccess(probeFullDiskAccess(context_));
    applicable_ = applicableCategories(context_.home());
    keepShown_ = true;
    updateShown();
    during(Event::scanStarting, [this] { resetForScan(); });
    // Like a task that starts after the caller returns: the stream begins on the next turn of
    // the event loop, so startScan() itself never delivers a batch.
    auto* stream =
        new ScanStream(unitRunner_ ? unitRunner_ : Rules::runnerForOneScan(context_), this);
    setScanTask(stream);
    QMetaObject::invokeMethod(
        this,
        [this, stream] {
            if (scanTask_ == stream)
                runScan();
        },
        Qt::QueuedConnection);
}

void Session::resetForScan() {
    setResults({});
    linkTable_ = std::make_shared<LinkTable>();
    setCompleted({});
    setSelection({});
    setFailures({});
    if (!unreadable_.isEmpty()) {
        unreadable_.clear();
        emit unreadableFoldersChanged();
    }
    if (scanStopped_) {
        scanStopped_ = false;
        emit scanStoppedChanged();
    }
    setPhase(Phase::Scanning);
}

void Session::runScan() {
    ScanStream* stream = scanTask_;
    connect(stream, &ScanStream::batchArrived, this, [this, stream](const ScanBatch& batch) {
        if (scanTask_ != stream || stream->isCancelled())
            return;
        during(Event::batchMerged, [this, &batch] { merge(batch); });
    });
    connect(stream, &ScanStream::finished, this, [this, stream] { finishScan(stream); });
    stream->start();
}

void Session::finishScan(ScanStream* stream) {
    if (scanTask_ != stream || stream->isCancelled())
        return;
    Results sorted = results_;
    for (auto& list : sorted) {
        std::stable_sort(list.begin(), list.end(),
                         [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
    }
    setResults(sorted);
    keepShown_ = false;
    updateShown();
    setDisk(readDiskStatus(context_));
    during(Event::scanSettled, [this] { setPhase(Phase::Ready); });
    emit scanFinished();
}

void Session::merge(const ScanBatch& batch) {
    if (!batch.items.isEmpty()) {
        // Results and selection change together, before either is announced, so views never see
        // an item half-merged. In place: a copy of a large selection costs more than the batch.
        const qsizetype selectedBefore = selection_.size();
        for (const ScanItem& item : batch.items) {
            addResult(results_, item);
            if (item.risk == Risk::safe)
                selection_.insert(item.id());
        }
        resultsEdited();
        const bool selectionGrew = selection_.size() != selectedBefore;
        emit resultsChanged();
        if (selectionGrew)
            emit selectionChanged();
    }
    if (!batch.unreadable.isEmpty()) {
        const qsizetype before = unreadable_.size();
        unreadable_.insert(batch.unreadable);
        if (unreadable_.size() != before)
            emit unreadableFoldersChanged();
    }
    QSet<CleanupCategory> completed = completed_;
    for (CleanupCategory c : categories(batch.unit))
        completed.insert(c);
    setCompleted(completed);
}

void Session::addResult(Results& results, const ScanItem& item) {
    QList<ScanItem>& list = results[item.category];
    list.append(item);
    // Measured on a worker, each item with a table of its own; here they come to share one.
    if (!item.links.isEmpty())
        list.last().links = item.links.internedInto(linkTable_);
}

void Session::cancelScan() {
    if (!scanTask_)
        return;
    ScanStream* stream = scanTask_;
    const bool stopped = !stream->isEnded();
    stream->cancel();
    stream->releaseWhenStopped();
    setScanTask(nullptr);
    keepShown_ = false;
    updateShown();
    if (stopped != scanStopped_) {
        scanStopped_ = stopped;
        emit scanStoppedChanged();
    }
    during(Event::scanCancelled, [this] { settlePhase(); });
}

QList<CleanupCategory> Session::notScanned() const {
    QList<CleanupCategory> missing;
    if (!scanStopped_)
        return missing;
    for (CleanupCategory c : shown_) {
        if (!completed_.contains(c))
            missing.append(c);
    }
    return missing;
}

void Session::settlePhase() {
    setPhase(results_.isEmpty() ? Phase::Idle : Phase::Ready);
}

// --- disk status ---------------------------------------------------------------------------

void Session::refreshStatus() {
    setDisk(readDiskStatus(context_));
    setHasFullDiskAccess(probeFullDiskAccess(context_));
}

void Session::openFullDiskAccessSettings() {}
