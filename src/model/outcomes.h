#pragma once

#include "clean/failure.h"
#include "core/scan_item.h"
#include "model/clean_plan.h"

#include <QList>
#include <QString>

#include <variant>

// What the session's runs ended with, as values; the words layer says them.

// What a finished clean or move did.
struct CleanTally {
    EffectCounts done; // what succeeded, by effect; a move counts the bytes it moved
    qint64 freed = 0;  // what the disk got back: deleted, emptied, moved off this volume
    qint64 failed = 0;
    qint64 notAttempted = 0; // left when the plan was stopped
    QString destination;     // where a move put the items
    friend bool operator==(const CleanTally&, const CleanTally&) = default;
};

// What an undo did: how many entries it took on, and how many of them stayed where they were.
struct RestoreTally {
    qint64 entries = 0;
    qint64 failed = 0;
    friend bool operator==(const RestoreTally&, const RestoreTally&) = default;
};

// What emptying the last clean's entries from the Trash did.
struct EmptyTally {
    qint64 emptied = 0;
    qint64 bytes = 0;
    qint64 failed = 0;
    friend bool operator==(const EmptyTally&, const EmptyTally&) = default;
};

// The last run that ended, whichever kind it was; nothing before the first.
using RunOutcome = std::variant<std::monostate, CleanTally, RestoreTally, EmptyTally>;

// Why a path could not join the ignore list of the settings file.
struct NeverOfferRefusal {
    enum class Reason {
        busy,       // a scan or a clean is changing the results
        unreadable, // detail: the settings file's own complaint
        notUtf8,    // the name cannot be written in the file
        pattern,    // the name holds *, ? or [
        notWritten, // detail: why the write failed
    };
    Reason reason = Reason::busy;
    FilePath file; // the settings file
    QString detail;
};

// One entry a run could not act on: its name as listed, and why.
struct ItemFailure {
    QString name;
    Failure failure;
    friend bool operator==(const ItemFailure&, const ItemFailure&) = default;
};
