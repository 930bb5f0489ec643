#pragma once

#include "seeded.h"

#include <array>

// The three fixed particle tables, built once per process on first use and never changed.
namespace ParticleTables {

inline constexpr int starCount = 220;
inline constexpr int sporeCount = 70;
inline constexpr int burstCount = 140;

const std::array<Seeded, starCount>& stars();           // seeds 7i + 3
const std::array<Seeded, sporeCount>& spores();         // seeds 900 + i
const std::array<Seeded, burstCount>& burstParticles(); // seeds 5000 + i

} // namespace ParticleTables
