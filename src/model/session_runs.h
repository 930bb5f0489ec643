#pragma once

#include "clean/cleaner.h"
#include "model/batch_run.h"
#include "model/reclaim_tally.h"
#include "model/session.h"

// The clean or move plan under way, and its outcomes so far.
struct PlanRun {
    Session::Plan plan;
    CleanTally tally; // what the outcomes taken so far did
    std::shared_ptr<BatchRun<CleanOutcome>> work;
    // What has left its place so far: each next item frees what it adds to this.
    ReclaimTally removed;
};

// The emptying from the Trash of what the last clean put there.
struct EmptyRun {
    QList<Restorable> entries;
    std::shared_ptr<BatchRun<std::optional<Failure>>> work;
    QList<Restorable> emptied;
    QList<ItemFailure> failures;
};

// The undo under way: the entries in the order they are moved back, last cleaned first.
struct RestoreRun {
    QList<Restorable> entries;
    std::shared_ptr<BatchRun<std::optional<Failure>>> work;
    qint64 restoredBytes = 0;
    QList<ItemFailure> failures;
};
