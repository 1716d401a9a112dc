#include "engine/core/Random.h"

std::mt19937_64& Random::engine() {
    static std::mt19937_64 gen(20261223u);
    return gen;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Modulo on 64 bits: the bias over a range this small is far below anything a game shows.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(engine()() % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const double unit = static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}
