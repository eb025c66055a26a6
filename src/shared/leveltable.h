#pragma once
// The sixteen levels of a game, one row each: the play field, what entering
// the level sets up, the balls' strength and speed, the pickups that start
// falling, and where a bonus level's waves end. The level change carries the
// rows out (driver/levels); the formation waves end their level by them.

#include <array>
#include <span>

#include "shared/pickupkinds.h"
#include "game/gamestate.h"

namespace kv {

// The frame wait a level sets (on entering it); Keep leaves the last one.
enum class LevelWait { Keep, S2, S3, S4 };

// A pickup that starts falling from the top (y 10) as the level begins: at
// x + random(xRandom), or x to the right of the drop before it.
struct PickupDrop {
    PickupGift gift;
    i16 x;
    i16 xRandom = 0;
    bool besideLast = false;
};
constexpr std::array<PickupDrop, 1> EXTRA_SHOT = {{{PickupGift::Shot, 50, 220}}};
// Side by side: the extra shot from x 50 to 149, the extra ship 100 to its right.
constexpr std::array<PickupDrop, 2> SHOT_AND_SHIP = {{{PickupGift::Shot, 50, 100}, {PickupGift::Ship, 100, 0, true}}};

struct LevelRow {
    Stage stage = Stage::Balls;
    LevelWait wait = LevelWait::Keep;
    bool paysBonus = false;     // the bonus of the wave level before is counted and paid first
    bool restartsWaves = false; // a second bonus level: its counts start again (the paths go on)
    i16 lastWave = NUM_WAVES;   // a bonus level ends once its waves reach this path
    bool bombPaceRestarts = false; // the bombs' every-second-frame count starts again
    std::array<i16, 2> ballHits{}; // strength of balls 0..4 and of balls 5..9
    i16 maxPeriod = 2;          // the balls' slowest move: 1 pixel every maxPeriod frames
    bool pointsRise = false;    // a ball pays more and turns lower from this level on
    std::span<const PickupDrop> drops{};
};

// Level n is row n - 1. Level 1's row is what the start of play sets up.
constexpr std::array<LevelRow, 16> LEVELS = {{
    {.ballHits = {8, 8}, .maxPeriod = 3, .pointsRise = true},
    {.ballHits = {8, 16}, .maxPeriod = 3, .pointsRise = true, .drops = EXTRA_SHOT},
    {.ballHits = {16, 16}, .maxPeriod = 3, .pointsRise = true},
    {.ballHits = {16, 24}, .maxPeriod = 3, .pointsRise = true, .drops = EXTRA_SHOT},
    {.ballHits = {24, 24}, .maxPeriod = 3, .pointsRise = true},
    {.stage = Stage::Waves, .lastWave = 4, .ballHits = {16, 16}, .maxPeriod = 3, .pointsRise = true},
    {.wait = LevelWait::S2, .paysBonus = true, .ballHits = {24, 32}, .maxPeriod = 3, .pointsRise = true,
     .drops = EXTRA_SHOT},
    {.ballHits = {32, 32}, .maxPeriod = 3, .pointsRise = true},
    {.ballHits = {32, 40}, .pointsRise = true, .drops = SHOT_AND_SHIP},
    {.ballHits = {40, 40}, .pointsRise = true},
    {.ballHits = {40, 48}, .pointsRise = true, .drops = EXTRA_SHOT},
    {.ballHits = {48, 48}},
    {.stage = Stage::Waves, .restartsWaves = true, .ballHits = {16, 16}},
    {.paysBonus = true, .bombPaceRestarts = true, .ballHits = {56, 56}, .drops = EXTRA_SHOT},
    {.stage = Stage::Fortress, .wait = LevelWait::S3},
    {.stage = Stage::Walls, .wait = LevelWait::S4},
}};

constexpr i16 LAST_LEVEL = static_cast<i16>(LEVELS.size());

// The row of `level` (the start arguments keep it in 1..16; beyond, the
// nearest row).
constexpr const LevelRow& LevelRowOf(i16 level)
{
    const i16 n = level < 1 ? i16{1} : level > LAST_LEVEL ? LAST_LEVEL : level;
    return LEVELS[static_cast<std::size_t>(n - 1)];
}

} // namespace kv
