#pragma once

#include "core/cleanup_category.h"

#include <QColor>

// The named colours of the deep-space look. Each is built once, on first use, and shared.
namespace Palette {

const QColor& spaceBlack();
const QColor& lime();
const QColor& cyan();
const QColor& violet();
const QColor& amber();
const QColor& rose();
const QColor& textPrimary();
const QColor& textSecondary();

// The colour a category is drawn in everywhere: its card, check boxes, rows and radar blip.
QColor tint(CleanupCategory category);

// The same colour with another opacity, keeping the sRGB components.
QColor withOpacity(const QColor& color, double opacity);

} // namespace Palette
