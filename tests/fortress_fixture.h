#pragma once
// The record as the level change leaves it on entering the fortress or the
// door walls, and the fortress level played step by step.

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "fortress/cannons.h"
#include "fortress/skulls.h"
#include "rig.h"

namespace kvtest {

// Level 15 as its set-up leaves it: the fortress picture, the four skulls,
// the ship at 149, the ship's limits of the last two levels.
inline void EnterFortress(kv::Game& g)
{
    kv::GameState& s = g.s;
    s.progress.level = 15;
    s.run.WAIT = s.run.s3;
    s.progress.stage = kv::Stage::Fortress;
    s.ship.MAXX = 264;
    s.ship.MINX = 34;
    s.ship.LEFT = s.ship.RIGHT = 0;
    g.m.clear(0, 56000);
    kv::DrawFortressPicture(g);
    for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
        kv::drawskull(g, s.fortress.skullposx[k], s.fortress.skullposy);
    s.ship.shipx = 149;
    kv::drawship(g, 0, 149, 150);
}

// Level 16 as its set-up leaves it, after the fortress.
inline void EnterDoorWalls(kv::Game& g)
{
    kv::GameState& s = g.s;
    s.progress.level = 16;
    s.run.WAIT = s.run.s4;
    s.ship.MAXX = 264;
    s.ship.MINX = 34;
    g.m.clear(0, 57000);
    s.progress.stage = kv::Stage::Walls;
    kv::drawship(g, 0, s.ship.shipx, 150);
}

// Level 15 from its first frame, played by the fortress step alone.
struct FortressLevel {
    FortressLevel() { EnterFortress(g); }
    // Plays the level up to and including frame `last`.
    void RunTo(int last)
    {
        while (frame < last) {
            ++frame;
            kv::FortressStep(g);
        }
    }
    // A live shot in slot 0 at (x, y), its streaks on screen in colour 230.
    void Shot(kv::i16 x, kv::i16 y)
    {
        s.shots.shotx[0] = x;
        s.shots.shoty[0] = y;
        s.shots.ant_shots = 1;
        s.shots.hits = 0;
        for (int a = 1; a <= 3; ++a) {
            g.m.put(x + 2, y + a, 230);
            g.m.put(x + 20, y + a, 230);
        }
    }
    // The ship to x, as the ship step leaves it standing there.
    void MoveShip(kv::i16 x)
    {
        kv::drawbox(g, s.ship.shipx, 150, 23, 22, 0);
        s.ship.shipx = x;
        kv::drawship(g, 0, x, 150);
    }
    // Runs the fortress shot test on slot 0; true if it took the shot.
    bool Stopped()
    {
        kv::FortressShotTest(g, 0);
        return s.shots.hits == 1;
    }
    // Both columns of cannon n's beam, rows 81..175, have colour c.
    bool BeamIs(std::size_t n, std::uint8_t c) const
    {
        for (int y = 81; y <= 175; ++y)
            if (g.m.get(kv::CANNONS[n].beam, y) != c || g.m.get(kv::CANNONS[n].beam + 1, y) != c)
                return false;
        return true;
    }

    Rig rig;
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    int frame = 0;
};

// The score as the status line shows it.
inline bool ShowsScore(const kv::Game& g)
{
    return ShowsText(g.m, 12, 25, std::to_string(g.s.progress.score));
}

// A key as the keyboard sends it: down, then up.
inline void Press(kv::Machine& m, std::uint8_t make)
{
    m.keyDown(make, static_cast<std::uint8_t>(kv::scan::charOf(make)));
    m.keyUp(make);
}

} // namespace kvtest
