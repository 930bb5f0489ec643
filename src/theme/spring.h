#pragma once

#include <QtGlobal>

// A spring given the way the interface names its animations: response (seconds) and damping
// fraction, blend 0. The closed form of the damped harmonic oscillator serves every view.
struct Spring {
    double response = 0.0;
    double dampingFraction = 1.0;

    // Progress from 0 towards 1 after t seconds of a move from rest; may overshoot when
    // underdamped. Zero or negative response means "no animation": already at 1.
    double progress(double t) const;

    // Time after which the motion stays within `epsilon` of its target.
    double settlingDuration(double epsilon = 0.001) const;

    friend bool operator==(const Spring&, const Spring&) = default;
};
