// A short soak: random play from start levels across the run, with and
// without the 7-shot code, at the three speeds, every frame checked.

#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/soak.h"

namespace {

TEST(Soak, RandomPlayKeepsEveryInvariant)
{
    // Every start level once, the code on every other one, the speeds in turn.
    const int speeds[] = {20, 33, 100};
    kvsoak::Figures all;
    for (int level = 1; level <= 15; ++level)
        kvsoak::SoakRun({.speed = speeds[level % 3], .level = level, .code = level % 2 == 0,
                         .seed = static_cast<std::uint64_t>(level), .maxFrames = 20'000},
                        kvsoak::BuiltData(), all);
    for (const std::string& f : all.firstFailures)
        ADD_FAILURE() << f;
    EXPECT_EQ(all.failures, 0);
    EXPECT_EQ(all.runs, 15);
    EXPECT_EQ(all.gamesEnded + all.cutOff, all.runs);
    EXPECT_GT(all.frames, 15 * 500);
}

// The checks see a broken count and a write outside video memory.
TEST(Soak, ChecksCatchABrokenRecord)
{
    kvsoak::Figures fig;
    kvsoak::SoakRun({.level = 1, .seed = 3, .maxFrames = 400, .tamper = [](kv::Game& g) {
                         if (g.m.frame() == 300) {
                             ++g.s.shots.ant_shots;
                             g.m.put(-1, 5);
                         }
                     }},
                    kvsoak::BuiltData(), fig);
    ASSERT_GE(fig.failures, 2);
    EXPECT_NE(fig.firstFailures[0].find("ant_shots"), std::string::npos) << fig.firstFailures[0];
    EXPECT_NE(fig.firstFailures[1].find("outside video memory"), std::string::npos) << fig.firstFailures[1];
}

} // namespace
