#pragma once

#include "theme/spring.h"
#include "ui/shell/window_state.h"

#include <optional>

// How the window animates each motion: the spring views move with while the change is under
// way, or none (outside any change, nothing animates).
std::optional<Spring> springFor(WindowState::Motion motion);

// The spring of the change the session is making right now.
inline std::optional<Spring> currentSpring(const WindowState& window) {
    return springFor(window.motion());
}
