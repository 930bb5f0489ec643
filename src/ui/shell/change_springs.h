#pragma once

#include "model/app_model.h"
#include "theme/spring.h"

#include <optional>

// How the window animates each change of the model: the spring views move with while the change
// is under way, or none (outside any change, nothing animates).
std::optional<Spring> springFor(AppModel::Change change);

// The spring of the change the model is making right now.
inline std::optional<Spring> currentSpring(const AppModel& model) {
    return springFor(model.change());
}
