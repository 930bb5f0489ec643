#pragma once

#include "clean/clean_action.h"
#include "core/cleanup_category.h"
#include "core/disk_status.h"
#include "core/scan_context.h"
#include "core/scan_item.h"
#include "core/scan_unit.h"
#include "model/clean_plan.h"
#include "model/dialogs.h"
#include "model/outcomes.h"
#include "model/selection_index.h"
#include "scan/scan_driver.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

struct Restorable {
    FilePath original;
    FilePath current;
    qint64 size = 0;
    PlacedEntry placed; // what was put at `current`; moving back checks it is still that
    friend bool operator==(const Restorable&, const Restorable&) = default;
};

// What one run of Halcyra works on, whichever front end shows it: the results of the scan, the
// selection, the scan, clean, move and undo runs and what each ended with, as values. No view
// state and no words: the window keeps its own beside it (ui/shell/window_state) and the words
// layer says its outcomes. It lives on the GUI thread; background work (scan units, clean
// actions, moves back) runs on pools and hands plain values back.
class Session : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool busy READ busyOrRunning NOTIFY phaseChanged)
    Q_PROPERTY(bool permanentDelete READ permanentDelete WRITE setPermanentDelete NOTIFY
                   permanentDeleteChanged)
    Q_PROPERTY(bool emptyLogsInPlace READ emptyLogsInPlace WRITE setEmptyLogsInPlace NOTIFY
                   emptyLogsInPlaceChanged)
    Q_PROPERTY(qint64 cleanDone READ cleanDone NOTIFY cleanDoneChanged)
    Q_PROPERTY(qint64 cleanTotal READ cleanTotal NOTIFY cleanTotalChanged)
    Q_PROPERTY(qint64 reclaimed READ reclaimed NOTIFY reclaimedChanged)
    Q_PROPERTY(qint64 cleanReclaimed READ cleanReclaimed NOTIFY reclaimedChanged)
    Q_PROPERTY(qint64 lastTrashed READ lastTrashed NOTIFY outcomeChanged)
    Q_PROPERTY(qint64 lastFreed READ lastFreed NOTIFY outcomeChanged)
    Q_PROPERTY(qint64 diskTotal READ diskTotal NOTIFY diskChanged)
    Q_PROPERTY(qint64 diskAvailable READ diskAvailable NOTIFY diskChanged)
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    Q_PROPERTY(bool hasScanTask READ hasScanTask NOTIFY scanTaskChanged)
    Q_PROPERTY(qint64 foundBytes READ foundBytes NOTIFY foundChanged)
    Q_PROPERTY(int foundCount READ foundCount NOTIFY foundChanged)
    Q_PROPERTY(int categoriesFound READ categoriesFound NOTIFY foundChanged)
    Q_PROPERTY(QList<double> categoryBytes READ categoryBytes NOTIFY foundChanged)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY shownCategoriesChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY completedCountChanged)
    Q_PROPERTY(bool scanStopped READ scanStopped NOTIFY scanStoppedChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY selectionChanged)
    Q_PROPERTY(int restorableCount READ restorableCount NOTIFY restorableChanged)
    Q_PROPERTY(int trashedCount READ trashedCount NOTIFY restorableChanged)
    Q_PROPERTY(int unreadableFolders READ unreadableFolders NOTIFY unreadableFoldersChanged)
    Q_PROPERTY(QString settingsError READ settingsError NOTIFY settingsErrorChanged)

public:
    // Restoring: an undo is moving items back; the scan that follows it starts when it ends.
    enum class Phase { Idle, Scanning, Ready, Cleaning, Finished, Restoring };
    Q_ENUM(Phase)
    enum class CheckState { none, some, all };
    Q_ENUM(CheckState)
    // What the session is doing while it changes its state, for whoever follows it to tell
    // what moved it (the window animates each its own way); none outside such a change.
    enum class Event {
        none,
        scanStarting,
        batchMerged,
        scanSettled,
        scanCancelled,
        cleanStarting,
        itemsCleaned,
        cleanFinished,
        restoreStarting,
        itemsRestored,
    };
    Q_ENUM(Event)

    using Results = QHash<CleanupCategory, QList<ScanItem>>;
    using Plan = CleanPlan;
    struct SelectionTotals {
        int count = 0;
        qint64 bytes = 0;       // the items' sizes added up
        qint64 reclaimable = 0; // what removing them frees: shared files only when wholly inside
    };

    // Scans and cleans the context's home; whoever makes the session says which.
    explicit Session(const Core::ScanContext& context, const QList<ScanItem>& items = {},
                     QObject* parent = nullptr);
    ~Session() override;

    const Core::ScanContext& context() const { return context_; }

    // --- stored state -------------------------------------------------------------------
    Phase phase() const { return phase_; }
    const Results& results() const { return results_; }
    const QSet<CleanupCategory>& completed() const { return completed_; }
    const QSet<QByteArray>& selection() const { return selection_; }
    bool permanentDelete() const { return permanentDelete_; }
    bool emptyLogsInPlace() const { return emptyLogsInPlace_; }
    qint64 cleanDone() const { return cleanDone_; }
    qint64 cleanTotal() const { return cleanTotal_; }
    qint64 reclaimed() const { return reclaimed_; }
    // What the running clean (or the last one) freed, where `reclaimed` counts the session.
    // Emptying the Trash counts what it gives back here as it goes, not in `reclaimed`, which
    // already counted those entries when they went to the Trash.
    qint64 cleanReclaimed() const {
        return std::max<qint64>(0, reclaimed_ - reclaimedBefore_) + emptiedBytes_;
    }
    // What the last run that ended did: a clean or move, an undo, or emptying the Trash.
    const RunOutcome& lastOutcome() const { return lastOutcome_; }
    // What the last clean or move did, item by item (emptying its entries from the Trash later
    // counts them as deleted).
    const CleanTally& lastClean() const { return lastClean_; }
    // What the last clean moved to the Trash, and what it gave back to the disk.
    qint64 lastTrashed() const { return lastClean_.done.bytesOf(CleanEffect::trashed); }
    qint64 lastFreed() const { return lastClean_.freed; }
    // What the last undo did, kept through the scan that follows it until the user starts a
    // scan or a clean of their own; nothing otherwise.
    const std::optional<RestoreTally>& lastUndo() const { return lastUndo_; }
    // The entries the last run could not act on, in the order it met them. A scan or a clean
    // starts it empty; the scan that follows an undo keeps the undo's.
    const QList<ItemFailure>& failures() const { return failures_; }
    const QList<Restorable>& restorable() const { return restorable_; }
    int restorableCount() const { return static_cast<int>(restorable_.size()); }
    // How many of the restorable entries the last clean put in a Trash.
    int trashedCount() const;
    DiskStatus disk() const { return disk_; }
    qint64 diskTotal() const { return disk_.total; }
    qint64 diskAvailable() const { return disk_.available; }
    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    bool hasScanTask() const { return scanTask_ != nullptr; }
    // How many folders the scan could not read.
    int unreadableFolders() const { return int(unreadable_.size()); }
    // Where they are, in path order.
    QList<FilePath> unreadablePaths() const;
    ScanStream* scanTask() const { return scanTask_; }

    void setPermanentDelete(bool on);
    void setEmptyLogsInPlace(bool on);
    // The signals panel's clear action assigns the empty set.
    void setSelection(const QSet<QByteArray>& selection);

    // --- the change under way -------------------------------------------------------------
    // Set while the session makes one of the changes of Event, announced to whoever follows
    // its signals meanwhile; none otherwise.
    Event event() const { return event_; }
    // Makes `changes` as that kind of change (a scan batch, a clean's items going, …).
    void during(Event event, const std::function<void()>& changes);

    // --- summaries of results ------------------------------------------------------------
    qint64 bytes(CleanupCategory category) const;
    // The found totals are kept up to date with the results, for views that read them often.
    qint64 foundBytes() const { return found_.bytes; }
    int foundCount() const { return found_.count; }
    // How many categories hold results.
    int categoriesFound() const { return found_.categories; }
    // Each shown category's bytes, in the order of shownCategories(); as doubles, the numbers
    // any view can index without a conversion of its own.
    QList<double> categoryBytes() const { return found_.perCategory; }
    QList<CleanupCategory> sortedCategories() const;
    // The categories the window lists, in declaration order: those that apply to the home
    // (decided when the session starts and at each scan start) and any that holds results.
    const QList<CleanupCategory>& shownCategories() const { return shown_; }
    bool isShown(CleanupCategory category) const { return shown_.contains(category); }
    int categoryCount() const { return int(shown_.size()); }
    // How many of the shown categories their scan units have reported.
    int completedCount() const { return completedCount_; }
    // The last scan was stopped before every unit reported: its results are incomplete.
    bool scanStopped() const { return scanStopped_; }
    // The shown categories that stopped scan never looked through; empty after a whole scan.
    QList<CleanupCategory> notScanned() const;

    // --- scan lifecycle --------------------------------------------------------------------
    Q_INVOKABLE void startScan();
    // The Abort button: cancel the running scan, forget it, settle the phase (animated).
    Q_INVOKABLE void cancelScan();
    void settlePhase();
    void merge(const ScanBatch& batch);

    // --- selection and totals -------------------------------------------------------------
    CheckState checkState(CleanupCategory category) const;
    // Whether the selection holds the item: one lookup, without building its identity.
    bool isSelected(const ScanItem& item) const;
    void toggle(const ScanItem& item);
    void toggleCategory(CleanupCategory category);
    Q_INVOKABLE void selectSafe();
    Q_INVOKABLE void selectNone() { setSelection({}); }
    QList<ScanItem> selectedItems() const;
    // What a clean of the selection would give back to the disk (a file whose other names lie
    // outside the selection frees nothing).
    qint64 selectedBytes() const;
    // How many items a clean of the selection would take on, their sizes and what removing them
    // frees: one walk of the selection, without copying the items.
    SelectionTotals selectedTotals() const;
    // The table the items of this scan hold their linked files in.
    const std::shared_ptr<LinkTable>& linkTable() const { return linkTable_; }

    // --- cleaning, undo, moving, report -------------------------------------------------
    Q_INVOKABLE void clean();
    // The plan clean() would carry out now, and what each of its actions takes.
    Plan plannedClean() const;
    EffectCounts plannedEffects() const;
    // Carries out a plan; `destination` is where a move puts the items, for its summary.
    void perform(const Plan& plan, const QString& destination = {});
    // Ends the running plan after its current entry: the entries not yet attempted stay listed
    // and selected, and the plan finishes with its summary as usual.
    Q_INVOKABLE void stopPlan();
    Q_INVOKABLE void restore();
    // Deletes for good, from the Trash, exactly the entries the last clean put there (an entry
    // replaced since is left alone); they are no longer restorable. The space they hold is
    // given back.
    Q_INVOKABLE void emptyTrashed();
    // Of the items, those a clean without the permanent option would move to the Trash but no
    // Trash can take (their drive has none that can be used); told with the plan, before the
    // clean.
    QList<ScanItem> withoutTrash(const QList<ScanItem>& items) const;
    void moveToDrive(CleanupCategory category);
    Q_INVOKABLE void exportReport();

    // --- the user's settings ---------------------------------------------------------------
    // Every scan reads the settings file first; when it cannot be used, why, in one line naming
    // the file and the line, and the scan found nothing. Empty otherwise.
    QString settingsError() const { return settingsError_; }
    // The configuration file every scan reads: the context's, unless another was named.
    FilePath settingsFile() const;
    void setSettingsFile(const FilePath& file) { settingsFile_ = file; }
    // Ignore entries for this session's scans only, beside the file's (the terminal's --exclude).
    void setExtraExcludes(const QStringList& patterns) { extraExcludes_ = patterns; }
    // Adds the path to the ignore list of the settings file and takes it, with every item that
    // lies inside it or holds it, out of the results. Nothing on success, else why not; the
    // results are then left alone.
    std::optional<NeverOfferRefusal> neverOffer(const FilePath& path);

    // --- disk status ---------------------------------------------------------------------
    Q_INVOKABLE void refreshStatus();
    // Linux has no per-application folder permission: nothing to open.
    Q_INVOKABLE void openFullDiskAccessSettings();

    // --- seams ---------------------------------------------------------------------------
    // The function a scan unit runs; the rules, sharing one survey of the projects per scan,
    // unless a test replaces it.
    void setUnitRunner(UnitRunner runner);
    // Not owned; must outlive the session's use of it.
    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
    Dialogs* dialogs() const { return dialogs_; }
    // Set while a clean or move plan, or an undo, is running in the background.
    bool isBusy() const {
        return planRun_ != nullptr || restoreRun_ != nullptr || emptyRun_ != nullptr;
    }
    // Whether the phase is one of work under way: a scan, a clean or move, an undo.
    bool busyOrRunning() const;
    // Runs on the worker before each step of a clean, move or undo; tests hold a run there.
    void setStepGate(std::function<void()> gate) { stepGate_ = std::move(gate); }

signals:
    void phaseChanged();
    void resultsChanged();
    void completedChanged();
    void selectionChanged();
    void permanentDeleteChanged();
    void emptyLogsInPlaceChanged();
    void cleanDoneChanged();
    void cleanTotalChanged();
    void reclaimedChanged();
    void outcomeChanged();
    void lastUndoChanged();
    void failuresChanged();
    void restorableChanged();
    void diskChanged();
    void hasFullDiskAccessChanged();
    void scanTaskChanged();
    void unreadableFoldersChanged();
    void settingsErrorChanged();
    // The settings the scans use changed (the blurbs that name thresholds follow).
    void settingsChanged();
    void shownCategoriesChanged();
    void foundChanged();
    void completedCountChanged();
    void scanStoppedChanged();
    // A plan (clean or move) or an undo has run to its end; for tests and the CLI.
    void planFinished();
    void restoreFinished();
    void trashEmptied();
    // One entry of the running plan failed; emitted as its outcome is taken, before the count
    // moves on (the terminal command reports each failure by its path).
    void stepFailed(const ScanItem& item, const Failure& failure);
    // Every entry of the running plan as its outcome is taken, with what it freed (0 when it
    // failed); for the terminal command's record of each item.
    void stepTaken(const ScanItem& item, CleanAction::Kind action, const CleanOutcome& outcome,
                   qint64 freed);
    // A scan stream ended on its own (not aborted) and the session settled in ready; or the scan
    // could not begin, its settings file unusable (settingsError says why), and it settled in
    // idle.
    void scanFinished();

private:
    void setPhase(Phase phase);
    void setResults(const Results& results);
    void setCompleted(const QSet<CleanupCategory>& completed);
    void setCleanDone(qint64 value);
    void setCleanTotal(qint64 value);
    void setReclaimed(qint64 value);
    void setOutcome(const RunOutcome& outcome);
    void setLastUndo(const std::optional<RestoreTally>& undo);
    void setFailures(const QList<ItemFailure>& failures);
    void setRestorable(const QList<Restorable>& restorable);
    void setDisk(DiskStatus disk);
    void setHasFullDiskAccess(bool on);
    void setScanTask(ScanStream* task);

    void beginScan();
    // The context for the next scan, with the settings of the file; false (the error set) when
    // the file cannot be used.
    bool takeSettings();
    void useSettings(const Core::UserSettings& settings);
    void setSettingsError(const QString& error);
    void resetForScan();
    void updateShown();
    void updateFound();
    void updateCompletedCount();
    void runScan();
    void finishScan(ScanStream* stream);

    void takeSteps();
    void takePlanSteps();
    void finishPlan();
    void removeCleaned(const QList<ScanItem>& items);
    void takeRestoreSteps();
    void finishRestore();
    void takeEmptySteps();
    void finishEmpty();
    void moveToDriveStep(CleanupCategory category);
    void startMovePlan(const QList<ScanItem>& candidates, const FilePath& destination);
    template <class Visit> void forEachSelected(Visit&& visit) const;
    // The selection laid out for queries, brought up to date with the results and selection.
    const SelectionIndex& selectionIndex() const;
    void resultsEdited() { layoutStale_ = true; }
    void selectionEdited() { choiceStale_ = true; }
    // After items left the results (and perhaps the selection): both marked stale before
    // either is announced, so no view reads a layout that is out of date.
    void announceShrunk(bool results, bool selection) {
        if (results)
            resultsEdited();
        if (selection)
            selectionEdited();
        if (results)
            emit resultsChanged();
        if (selection)
            emit selectionChanged();
    }
    void addResult(Results& results, const ScanItem& item);

    Phase phase_ = Phase::Idle;
    Results results_;
    QSet<CleanupCategory> completed_;
    QSet<QByteArray> selection_;
    // Laid out again on the first query after the results change, and chosen again after the
    // selection is replaced; single toggles update it in place.
    mutable SelectionIndex selectionIndex_;
    mutable bool layoutStale_ = true;
    mutable bool choiceStale_ = true;
    bool permanentDelete_ = false;
    bool emptyLogsInPlace_ = false;
    qint64 cleanDone_ = 0;
    qint64 cleanTotal_ = 0;
    qint64 reclaimed_ = 0;
    qint64 reclaimedBefore_ = 0; // the session's total when the running clean began
    qint64 emptiedBytes_ = 0;    // what the running (or last) emptying of the Trash freed
    RunOutcome lastOutcome_;
    CleanTally lastClean_;
    std::optional<RestoreTally> lastUndo_;
    QList<ItemFailure> failures_;
    QList<Restorable> restorable_;
    Core::ScanContext context_;
    std::optional<FilePath> settingsFile_;
    QStringList extraExcludes_;
    QString settingsError_;
    DiskStatus disk_;
    bool hasFullDiskAccess_ = false;
    ScanStream* scanTask_ = nullptr; // owned; see setScanTask
    UnreadableFolders unreadable_;
    // Each scan's items share one table of linked files; a new scan starts a new one.
    std::shared_ptr<LinkTable> linkTable_ = std::make_shared<LinkTable>();
    QList<CleanupCategory> applicable_;
    QList<CleanupCategory> shown_;
    struct Found {
        qint64 bytes = 0;
        int count = 0;
        int categories = 0;
        QList<double> perCategory;
        friend bool operator==(const Found&, const Found&) = default;
    };
    Found found_;
    int completedCount_ = 0;
    bool scanStopped_ = false;
    // While a scan runs, the categories it started with stay listed: they would otherwise all
    // leave when it empties the results and come back one batch at a time, each time
    // rebuilding the window's cards.
    bool keepShown_ = false;

    Event event_ = Event::none;
    UnitRunner unitRunner_;
    Dialogs* dialogs_ = nullptr;
    std::function<void()> stepGate_;
    // The clean, move or undo under way; at most one of them.
    std::shared_ptr<struct PlanRun> planRun_;
    std::shared_ptr<struct RestoreRun> restoreRun_;
    std::shared_ptr<struct EmptyRun> emptyRun_;
    // While one runs, its outcomes are taken in batches at about the pace of frames.
    QTimer stepTimer_;
    // Clean actions and moves back run here, one at a time.
    QThreadPool workPool_;
};
