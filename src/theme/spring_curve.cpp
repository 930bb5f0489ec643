#include "spring_curve.h"

#include <cmath>

namespace {

// Qt 6.4's BezierSpline easing keeps room for exactly 10 segments and writes past it for more,
// so the curve never has more. Knots crowd towards the start, where a spring bends most; that
// keeps the curve within about 0.15% of the oscillator.
constexpr int segmentCount = 10;
constexpr double knotExponent = 1.5;
constexpr double settleEpsilon = 0.001;

} // namespace

namespace SpringCurve {

double duration(const Spring& spring) {
    if (spring.response <= 0.0)
        return 0.0;
    return spring.settlingDuration(settleEpsilon);
}

QList<qreal> bezierCurve(const Spring& spring) {
    const double total = duration(spring);
    if (total <= 0.0)
        return {1.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0, 1.0};
    // Cubic Hermite segments (value and slope at both ends) written as Bézier control points;
    // within each segment x is linear in the curve parameter, so the x lookup is exact.
    const double dt = total * 1e-4;
    auto value = [&](double x) { return x >= 1.0 ? 1.0 : spring.progress(x * total); };
    auto slope = [&](double x) {
        if (x >= 1.0)
            return 0.0;
        const double t = x * total;
        const double before = t > dt ? spring.progress(t - dt) : spring.progress(0.0);
        const double span = t > dt ? 2.0 * dt : dt;
        return (spring.progress(t + dt) - before) / span * total;
    };
    QList<qreal> curve;
    curve.reserve(segmentCount * 6);
    for (int i = 0; i < segmentCount; ++i) {
        const double x0 = std::pow(double(i) / segmentCount, knotExponent);
        const double x1 = std::pow(double(i + 1) / segmentCount, knotExponent);
        const double h = x1 - x0;
        const double y0 = value(x0);
        const double y1 = value(x1);
        curve << x0 + h / 3.0 << y0 + slope(x0) * h / 3.0 << x1 - h / 3.0
              << y1 - slope(x1) * h / 3.0 << x1 << y1;
    }
    return curve;
}

} // namespace SpringCurve

const SpringCurves::Entry& SpringCurves::entry(double response, double dampingFraction) const {
    const auto key = qMakePair(response, dampingFraction);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        const Spring spring{response, dampingFraction};
        Entry e;
        e.durationMs = static_cast<int>(std::lround(SpringCurve::duration(spring) * 1000.0));
        e.curve = SpringCurve::bezierCurve(spring);
        it = cache_.insert(key, e);
    }
    return *it;
}

int SpringCurves::durationMs(double response, double dampingFraction) const {
    return entry(response, dampingFraction).durationMs;
}

QList<qreal> SpringCurves::bezierCurve(double response, double dampingFraction) const {
    return entry(response, dampingFraction).curve;
}

double SpringCurves::progress(double t, double response, double dampingFraction) const {
    return Spring{response, dampingFraction}.progress(t);
}
