#pragma once

#include <QColor>
#include <QImage>

// A soft round dot: `color` at full strength in the centre fading linearly to clear at the edge.
// Scaled onto a square it draws the same as a radial gradient filling that square's circle, at a
// fraction of the cost. Built once per colour and kept for the process (a few colours in all).
QImage glowSprite(const QColor& color);
