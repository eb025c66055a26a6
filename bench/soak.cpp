// The long soak: random play (tests/soak.h) from every start level 1..15,
// with and without the 7-shot code, at speeds 20, 33 and 100, round after
// round with new seeds until the frames asked for have been played.
// Run: build/bench/kvsoak [FRAMES]   (default 10,000,000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/soak.h"

int main(int argc, char** argv)
{
    std::int64_t want = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    kvsoak::Figures all;
    std::uint64_t seed = 1;
    auto start = std::chrono::steady_clock::now();
    while (all.frames < want)
        for (int speed : {20, 33, 100})
            for (bool code : {false, true})
                for (int level = 1; level <= 15; ++level)
                    kvsoak::SoakRun({.speed = speed, .level = level, .code = code, .seed = seed++},
                                    kvsoak::BuiltData(), all);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("frames %lld, runs %d, games ended %d (won %d), cut off %d, levels played %d\n",
                static_cast<long long>(all.frames), all.runs, all.gamesEnded, all.gamesWon, all.cutOff,
                all.levelsPlayed);
    std::printf("games by highest level:");
    for (int level = 1; level <= 16; ++level)
        std::printf(" %d:%d", level, all.highestLevel[static_cast<std::size_t>(level)]);
    std::printf("\ninvariant failures %lld\n", static_cast<long long>(all.failures));
    for (const std::string& f : all.firstFailures)
        std::printf("  %s\n", f.c_str());
    std::printf("%.1f s, %.0f frames/s\n", seconds, static_cast<double>(all.frames) / seconds);
    return all.failures == 0 ? 0 : 1;
}
