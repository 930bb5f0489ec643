#pragma once

#include "clean/failure.h"
#include "core/scan_item.h"
#include "model/clean_plan.h"

#include <QString>

// The words of a clean, the window's and the terminal's alike: the question before it, the
// confirm button, and the summary after it. Every action the plan takes is named, with its
// count and size; the summary counts only what really happened.

// What a finished clean or move did.
struct CleanTally {
    EffectCounts done; // what succeeded, by effect; a move counts the bytes it moved
    qint64 freed = 0;  // what the disk got back: deleted, emptied, moved off this volume
    qint64 failed = 0;
    qint64 notAttempted = 0; // left when the plan was stopped
    QString destination;     // where a move put the items, as shown
    friend bool operator==(const CleanTally&, const CleanTally&) = default;
};

// The terminal has no Undo; the window has.
enum class Audience { window, terminal };

// "Empty 2 logs (130 MB) and move 3 items (1.2 GB) to the Trash?"
QString cleanQuestion(const EffectCounts& plan);
// "Empty 2 Logs (130 MB) and Move 3 Items (1.2 GB) to Trash"
QString confirmButtonTitle(const EffectCounts& plan);
// "3 of 5 items cleaned — 2 could not be, see the list. Moved 3 items (1.2 GB) to the Trash. …"
QString cleanSummary(const CleanTally& tally, Audience audience);
// "Emptied 2 items (1.2 GB) from the Trash — the space is free.", and the failures' count.
QString trashEmptiedSummary(qint64 emptied, qint64 bytes, qint64 failed);
// "node_modules: Permission denied": one line of the failure list.
QString failureLine(const QString& name, const Failure& failure);
