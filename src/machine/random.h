#pragma once
// The one random source of the game: SplitMix64 with our own bounded draw,
// so that a seed plays the same game on every machine and compiler.

#include <cstdint>

namespace kv {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : state(seed) {}

    std::uint64_t next()
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 .. n-1 for n >= 1; 0 for anything smaller.
    std::int16_t draw(std::int32_t n)
    {
        if (n < 1)
            return 0;
        return static_cast<std::int16_t>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }

    std::uint64_t state;
};

} // namespace kv
