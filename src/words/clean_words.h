#pragma once

#include "clean/failure.h"
#include "model/clean_plan.h"
#include "model/outcomes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The words of the session's runs, the window's and the terminal's alike: the question before a
// clean, the confirm button, and the summary after any run. Every action the plan takes is
// named, with its count and size; a summary counts only what really happened.

// The terminal has no Undo; the window has.
enum class Audience { window, terminal };

// "Empty 2 logs (130 MB) and move 3 items (1.2 GB) to the Trash?"
QString cleanQuestion(const EffectCounts& plan);
// "Empty 2 Logs (130 MB) and Move 3 Items (1.2 GB) to Trash"
QString confirmButtonTitle(const EffectCounts& plan);
// "3 of 5 items cleaned — 2 could not be, see the list. Moved 3 items (1.2 GB) to the Trash. …"
QString cleanSummary(const CleanTally& tally, Audience audience);
// "Emptied 2 items (1.2 GB) from the Trash — the space is free.", and the failures' count.
QString trashEmptiedSummary(const EmptyTally& tally);
// "Restored 3 items.", or that some could not be.
QString restoreSummary(const RestoreTally& tally);
// The summary of whichever run ended last; empty before the first.
QString outcomeSummary(const RunOutcome& outcome, Audience audience);
// "node_modules: Permission denied": one line of the failure list.
QString failureLine(const QString& name, const Failure& failure);
QStringList failureLines(const QList<ItemFailure>& failures);
