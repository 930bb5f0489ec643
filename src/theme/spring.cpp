#include "theme/spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::progress(double t) const {
    if (response <= 0.0 || t <= 0.0)
        return response <= 0.0 ? 1.0 : 0.0;
    const double omega = 2.0 * std::numbers::pi / response;
    const double zeta = std::max(0.0, dampingFraction);
    double displacement; // distance still to go, starting at 1
    if (zeta < 1.0) {
        const double wd = omega * std::sqrt(1.0 - zeta * zeta);
        displacement = std::exp(-zeta * omega * t) *
                       (std::cos(wd * t) + (zeta * omega / wd) * std::sin(wd * t));
    } else if (zeta == 1.0) {
        displacement = std::exp(-omega * t) * (1.0 + omega * t);
    } else {
        const double s = omega * std::sqrt(zeta * zeta - 1.0);
        const double r1 = -zeta * omega + s;
        const double r2 = -zeta * omega - s;
        // x(0) = 1, x'(0) = 0
        const double c2 = r1 / (r1 - r2);
        const double c1 = 1.0 - c2;
        displacement = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1.0 - displacement;
}

double Spring::settlingDuration(double epsilon) const {
    if (response <= 0.0)
        return 0.0;
    // Walk forward in small steps; the envelope decays monotonically, so the last time the
    // motion leaves the band is found within a few thousand steps.
    const double step = response / 200.0;
    double last = 0.0;
    for (double t = 0.0; t < response * 20.0; t += step) {
        if (std::fabs(1.0 - progress(t)) > epsilon)
            last = t + step;
    }
    return last;
}
