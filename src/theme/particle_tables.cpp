/*
 * Fills the star, spore and burst tables, each on the first call to its accessor, and returns the
 * same array from then on. A seed depends only on the index, so a table's contents are the same in
 * every run.
 */
#include "particle_tables.h"

namespace {

template <std::size_t N, typename SeedOf> std::array<Seeded, N> build(SeedOf seedOf) {
    std::array<Seeded, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = Seeded(seedOf(static_cast<quint64>(i)));
    return table;
}

} // namespace

namespace ParticleTables {

const std::array<Seeded, starCount>& stars() {
    static const auto table = build<starCount>([](quint64 i) { return 7 * i + 3; });
    return table;
}

const std::array<Seeded, sporeCount>& spores() {
    static const auto table = build<sporeCount>([](quint64 i) { return 900 + i; });
    return table;
}

const std::array<Seeded, burstCount>& burstParticles() {
    static const auto table = build<burstCount>([](quint64 i) { return 5000 + i; });
    return table;
}

} // namespace ParticleTables
