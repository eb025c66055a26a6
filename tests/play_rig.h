#pragma once
// Small fixtures for the play tests: keys on the event byte, a quiet field,
// and looks at rectangles of the screen.

#include "rig.h"

#include "ballstages/balls.h"
#include "ballstages/bombs.h"
#include "ballstages/explosions.h"
#include "ballstages/pickups.h"
#include "driver/frameloop.h"
#include "driver/levels.h"
#include "player/ship.h"
#include "player/shiploss.h"

namespace playtest {

using kvtest::Rig;
namespace scan = kv::scan;

inline void Down(Rig& rig, std::uint8_t make) { rig.m.keyDown(make, 0); }
inline void Up(Rig& rig, std::uint8_t make) { rig.m.keyUp(make); }

// Every ball parked off screen and no bomb dropped, so one step can be
// watched on its own; the level does not end either.
inline void QuietField(kv::GameState& s)
{
    s.x.fill(-100);
    s.MAX_BOMBS = 0;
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

// What frame `frame` of the ship looks like, row by row.
inline std::vector<std::uint8_t> ShipImage(const kv::GameState& s, int frame)
{
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 22 * 23; ++p)
        out.push_back(s.ship[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)]);
    return out;
}

// Explosion picture f as drawn at 1:1.
inline std::vector<std::uint8_t> ExplosionImage(const kv::GameState& s, int f)
{
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 256; ++p)
        out.push_back(s.explmaps[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)]);
    return out;
}

// The pixels the text cells would show for `text` at (col, row), printed on
// a scratch machine so the screen under test is not touched.
inline std::vector<std::uint8_t> TextCells(const std::string& text, int col, int row)
{
    kv::HeadlessHost host({}, {.maxFrames = 1, .maxMs = std::nullopt});
    kv::Machine scratch(host, 1);
    scratch.gotoxy(col, row);
    scratch.cputs(text);
    return Box(scratch, (col - 1) * 8, (row - 1) * 8, 8 * static_cast<int>(text.size()), 8);
}

inline bool ShowsText(const kv::Machine& m, const std::string& text, int col, int row)
{
    return Box(m, (col - 1) * 8, (row - 1) * 8, 8 * static_cast<int>(text.size()), 8) == TextCells(text, col, row);
}

} // namespace playtest
