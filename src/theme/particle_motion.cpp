/*
 * Computes the position and look of stars, spores and burst particles from their seeded values and
 * the time, keeping no state between calls. For a burst, burstFrame() first works out the values
 * shared by all its particles, and burstParticle() then applies them to one.
 */
#include "particle_motion.h"

#include "palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ParticleMotion {

Star star(const Seeded& s, double time, double width, double height) {
    // The seed sets both phase and speed, 1 to 4 radians per second, so the stars don't pulse
    // together.
    const double twinkle = std::sin(60.0 * s.d + (3.0 * s.c + 1.0) * time);
    const double alpha = (0.55 + 0.45 * twinkle) * s.a;
    return {QPointF(s.a2 * width, s.b * height), 0.5 + 1.1 * s.c, 0.8 * alpha};
}

double wrapUnit(double v) {
    const double f = v - std::floor(v);
    return f >= 1.0 ? 0.0 : f; // floor of a tiny negative can round the fraction up to 1
}

Spore spore(const Seeded& s, double time, double width, double height) {
    // The height falls as time grows, so spores drift upwards and wrapUnit() brings them back at
    // the bottom; at s.c = 0.5 a full crossing takes 100 seconds.
    const double v = s.b - (0.004 + 0.012 * s.c) * time;
    const double y = wrapUnit(v);
    const double x = s.a2 + 0.015 * std::sin(6.0 * s.a + (0.2 + 0.4 * s.d) * time);
    const double alpha =
        (0.25 + 0.35 * s.a) * (0.6 + 0.4 * std::sin(40.0 * s.b + (s.d + 0.8) * time));
    const QColor& color =
        s.d > 0.66 ? Palette::violet() : (s.d > 0.33 ? Palette::cyan() : Palette::lime());
    return {QPointF(x * width, y * height), 1.0 + 2.2 * s.c, alpha, color};
}

std::optional<BurstFrame> burstFrame(double elapsed, double lifetime) {
    // The negated comparison also ends the burst when either value is NaN.
    if (!(lifetime > elapsed))
        return std::nullopt;
    // A date a little in the future (the clock stepped back) shows the first frame.
    const double p = std::max(0.0, elapsed / lifetime);
    BurstFrame f;
    f.progress = p;
    f.fade = 1.0 - p;
    // Fast start, slow finish: at p = 0.5 a particle has covered 0.875 of its travel, while fall
    // has reached only 10 of its 40.
    f.ease = 1.0 - std::pow(1.0 - p, 3.0);
    f.fall = 40.0 * p * p;
    f.shrink = 1.0 - 0.6 * p;
    return f;
}

BurstParticle burstParticle(const Seeded& s, const BurstFrame& frame, double width, double height) {
    const double theta = 2.0 * std::numbers::pi * s.a;
    const double travel = 60.0 + 260.0 * s.b;
    const double x = width / 2.0 + std::cos(theta) * travel * frame.ease;
    // The 0.7 flattens the burst into an ellipse; fall is added afterwards, so the particles all
    // sink by the same amount.
    const double y = height / 2.0 + 0.7 * std::sin(theta) * travel * frame.ease + frame.fall;
    const QColor& color =
        s.d > 0.7 ? Palette::cyan() : (s.d > 0.4 ? Palette::lime() : Palette::violet());
    return {QPointF(x, y), (1.0 + 2.5 * s.c) * frame.shrink, (0.6 + 0.4 * s.d) * frame.fade, color};
}

double secondsSinceReferenceDate(qint64 unixMilliseconds) {
    constexpr qint64 referenceDateUnixSeconds = 978307200; // 2001-01-01T00:00:00Z
    return static_cast<double>(unixMilliseconds) / 1000.0 -
           static_cast<double>(referenceDateUnixSeconds);
}

} // namespace ParticleMotion
