#include "seeded.h"

quint64 splitMix64Mix(quint64 z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Seeded::Seeded(quint64 seed) {
    // Unsigned arithmetic wraps modulo 2^64, which is the intent. Each field re-mixes the previous
    // field's full value; there is deliberately no increment between fields.
    quint64 z = seed * 0x9E3779B97F4A7C15ull + 0xBF58476D1CE4E5B9ull;
    auto next = [&z] {
        z = splitMix64Mix(z);
        return static_cast<double>(z % 10000) / 10000.0;
    };
    a = next();
    a2 = next();
    b = next();
    c = next();
    d = next();
}
