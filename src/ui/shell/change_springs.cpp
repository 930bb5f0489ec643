#include "ui/shell/change_springs.h"

std::optional<Spring> springFor(WindowState::Motion motion) {
    using Motion = WindowState::Motion;
    switch (motion) {
    case Motion::none:
        return std::nullopt;
    case Motion::settle:
        return Spring{0.5, 1.0};
    case Motion::batch:
        return Spring{0.6, 0.8};
    case Motion::turn:
        return Spring{0.4, 1.0};
    case Motion::step:
        // A few updates a second while a clean or an undo runs: each one springing (its start
        // included, which moved the totals, the gauge and the blips for most of a second) would
        // keep the window redrawing whole without pause, taking the processor from the work.
        return Spring{0.0, 1.0};
    case Motion::finale:
        return Spring{0.6, 0.75};
    }
    return std::nullopt;
}
