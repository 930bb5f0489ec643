#pragma once

#include "seeded.h"

#include <QColor>
#include <QPointF>

#include <optional>

// Where each particle is at a moment: pure functions of the clock, shared by the canvases and the
// tests.
namespace ParticleMotion {

struct Star {
    QPointF centre; // in the canvas, points
    double radius = 0.0;
    double opacity = 0.0; // of white
};
Star star(const Seeded& s, double time, double width, double height);

struct Spore {
    QPointF centre; // in the canvas, points
    double size = 0.0;
    double alpha = 0.0;
    QColor color;
};
// The fractional part taken into [0, 1): -0.25 -> 0.75.
double wrapUnit(double v);
// `time` is in seconds since 1 January 2001 00:00 UTC.
Spore spore(const Seeded& s, double time, double width, double height);

struct BurstFrame {
    double progress = 0.0; // p
    double fade = 1.0;
    double ease = 0.0;
    double fall = 0.0;
    double shrink = 1.0;
};
// Nothing once the burst has played for `lifetime` seconds.
std::optional<BurstFrame> burstFrame(double elapsed, double lifetime);

struct BurstParticle {
    QPointF centre; // in the canvas, points
    double size = 0.0;
    double alpha = 0.0;
    QColor color;
};
BurstParticle burstParticle(const Seeded& s, const BurstFrame& frame, double width, double height);

// Seconds since the reference date the spore clock counts from, for a Unix time in milliseconds.
double secondsSinceReferenceDate(qint64 unixMilliseconds);

} // namespace ParticleMotion
