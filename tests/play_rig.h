#pragma once
// Small fixtures for the play tests: keys on the event byte, a quiet field,
// and looks at rectangles of the screen.

#include "rig.h"

#include "balls/balls.h"
#include "balls/pickups.h"
#include "driver/frameloop.h"
#include "driver/levels.h"
#include "player/ship.h"
#include "player/shiploss.h"
#include "shared/bombs.h"
#include "shared/explosions.h"

namespace playtest {

using kvtest::Rig;
using kvtest::ShowsText;
namespace scan = kv::scan;

inline void Down(Rig& rig, std::uint8_t make) { rig.m.keyDown(make, 0); }
inline void Up(Rig& rig, std::uint8_t make) { rig.m.keyUp(make); }

// Every ball parked off screen and no bomb dropped, so one step can be
// watched on its own; the level does not end either.
inline void QuietField(kv::GameState& s)
{
    s.balls.x.fill(-100);
    s.bombs.MAX_BOMBS = 0;
}

// A shot in flight at (x, y) in slot `slot`, counted in ant_shots.
inline void Shoot(kv::GameState& s, std::size_t slot, kv::i16 x, kv::i16 y)
{
    s.shots.shotx[slot] = x;
    s.shots.shoty[slot] = y;
    ++s.shots.ant_shots;
}

// A falling bomb at (x, y) in slot `slot`, counted in ant_bombs.
inline void Bomb(kv::GameState& s, std::size_t slot, kv::i16 x, kv::i16 y)
{
    s.bombs.bombs[slot] = 1;
    s.bombs.bombx[slot] = x;
    s.bombs.bomby[slot] = y;
    ++s.bombs.ant_bombs;
}

// The w x h pixels at (x, y), row by row.
inline std::vector<std::uint8_t> Box(const kv::Machine& m, int x, int y, int w, int h)
{
    std::vector<std::uint8_t> out;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.push_back(m.get(x + c, y + r));
    return out;
}

// How many pixels of the w x h box at (x, y) have colour `colour`.
inline int CountColour(const kv::Machine& m, int x, int y, int w, int h, std::uint8_t colour)
{
    const std::vector<std::uint8_t> box = Box(m, x, y, w, h);
    return static_cast<int>(std::count(box.begin(), box.end(), colour));
}

// What frame `frame` of the ship looks like, row by row.
inline std::vector<std::uint8_t> ShipImage(const kv::GameState& s, int frame)
{
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 22 * 23; ++p)
        out.push_back(s.sprites.ship[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)]);
    return out;
}

// Explosion picture f as drawn at 1:1.
inline std::vector<std::uint8_t> ExplosionImage(const kv::GameState& s, int f)
{
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 256; ++p)
        out.push_back(s.sprites.explmaps[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)]);
    return out;
}

// The values in effect on each level of a game started at level 1, from
// level 2 on: what the level change must set up.
struct LevelRow {
    kv::i16 level, stage;
    char wait; // '1'..'4' for s1..s4
    kv::i16 kill, hurt, bottom, spacing, hitsLow, hitsHigh, maxSpeed;
    bool extraShot;
};

inline const LevelRow kLevelTable[] = {
    {2, 1, '1', 25, 10, 99, 9, 8, 16, 3, true},
    {3, 1, '1', 35, 15, 102, 9, 16, 16, 3, false},
    {4, 1, '1', 45, 20, 105, 10, 16, 24, 3, true},
    {5, 1, '1', 55, 25, 108, 10, 24, 24, 3, false},
    {6, 4, '1', 65, 30, 111, 10, 16, 16, 3, false},
    {7, 1, '2', 75, 35, 114, 11, 24, 32, 3, true},
    {8, 1, '2', 85, 40, 117, 11, 32, 32, 3, false},
    {9, 1, '2', 95, 45, 120, 11, 32, 40, 2, true},
    {10, 1, '2', 105, 50, 123, 12, 40, 40, 2, false},
    {11, 1, '2', 115, 55, 126, 12, 40, 48, 2, true},
    {12, 1, '2', 115, 55, 126, 12, 48, 48, 2, false},
    {13, 4, '2', 115, 55, 126, 12, 16, 16, 2, false},
    {14, 1, '2', 115, 55, 126, 12, 56, 56, 2, true},
    {15, 2, '3', 115, 55, 126, 12, 56, 56, 2, false},
    {16, 3, '4', 115, 55, 126, 12, 56, 56, 2, false},
};

// The row of `level` (2..16).
inline const LevelRow& LevelValues(int level)
{
    return kLevelTable[level - 2];
}

} // namespace playtest
