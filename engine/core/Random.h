#pragma once
// The one random generator of the game. Seeded once (--seed) so that a run can be replayed.
#include <cstdint>
#include <random>

class Random {
public:
    static void seed(uint64_t s) { engine().seed(s); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value() { return range(0.f, 1.f); }
    static std::mt19937_64& engine();
};
