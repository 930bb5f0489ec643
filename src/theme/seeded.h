#pragma once

#include <QtGlobal>

// One particle's five pseudo-random values in [0, 1), fixed by its seed so every frame and every
// run draws the same sky.
struct Seeded {
    double a = 0.0;
    double a2 = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    explicit Seeded(quint64 seed);
    Seeded() = default;
};

// The SplitMix64 finaliser.
quint64 splitMix64Mix(quint64 z);
