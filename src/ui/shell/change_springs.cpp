#include "ui/shell/change_springs.h"

std::optional<Spring> springFor(AppModel::Change change) {
    using Change = AppModel::Change;
    switch (change) {
    case Change::none:
        return std::nullopt;
    case Change::scanStarting:
    case Change::scanSettled:
        return Spring{0.5, 1.0};
    case Change::batchMerged:
        return Spring{0.6, 0.8};
    case Change::scanCancelled:
        return Spring{0.4, 1.0};
    case Change::cleanStarting:
    case Change::restoreStarting:
    case Change::itemsCleaned:
    case Change::itemsRestored:
        // A few updates a second while a clean or an undo runs: each one springing (its start
        // included, which moved the totals, the gauge and the blips for most of a second) would
        // keep the window redrawing whole without pause, taking the processor from the work.
        return Spring{0.0, 1.0};
    case Change::cleanFinished:
        return Spring{0.6, 0.75};
    }
    return std::nullopt;
}
