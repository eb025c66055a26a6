/*
 * Runs the cannons from a count of hits each can still take and a table of rows saying which beams
 * are lit. A shot lowers the count, and the one that brings it to 0 leaves the cannon's number in
 * cannon_hit for CannonDestruction to clear away and score. LaserSchedule steps the row, and
 * LaserBeams draws that row's beams for standing cannons and tests them on the ship.
 */
#include "fortress/cannons.h"

#include "assets/sprites.h"
#include "shared/explosions.h"
#include "shared/score.h"
#include "shared/shiphit.h"
#include "shared/shots.h"

namespace kv {

namespace {

// Cannon n's two beam columns, rows 81..175, in one colour (0 erases).
void PaintBeam(Game& g, std::size_t n, u8 colour)
{
    drawbox(g, CANNONS[n].beam, 81, 2, 95, colour);
}

} // namespace

void CannonShotTest(Game& g, int i)
{
    FortressState& fortress = g.s.fortress;
    const GameState& s = g.s;
    i16 sx = s.shots.shotx[static_cast<std::size_t>(i)];
    for (std::size_t n = 0; n < CANNONS.size(); ++n) {
        // The shot ranges don't overlap (63 to 96, 132 to 166, 202 to 235, ends excluded), so a
        // shot hits at most one cannon.
        if (fortress.lazer[n] == 0 || sx <= CANNONS[n].shotlo || sx >= CANNONS[n].shothi)
            continue;
        fortress.lazer[n] = static_cast<i8>(fortress.lazer[n] - 1);
        if (fortress.lazer[n] == 0)
            fortress.cannon_hit = n + 1;
        AddScore(g.m, g.s.progress, 15);
        RetireShot(g, i, ShotErase::Streaks);
        return;
    }
}

void CannonDestruction(Game& g)
{
    FortressState& fortress = g.s.fortress;
    if (fortress.cannon_hit == 0)
        return;
    std::size_t n = static_cast<std::size_t>(fortress.cannon_hit - 1);
    drawbox(g, CANNONS[n].left, 65, CANNONS[n].right - CANNONS[n].left + 1, 17, 0);
    // LaserSchedule skips destroyed cannons, so a beam still lit must be erased here or it would
    // stay on the screen.
    if (fortress.lfire[static_cast<std::size_t>(fortress.cannonp)][n])
        PaintBeam(g, n, 0);
    StartExplosion(g.s.expl, CANNONS[n].explx, 67);
    fortress.cannon_hit = 0;
    AddScore(g.m, g.s.progress, 100);
}

void LaserSchedule(Game& g)
{
    FortressState& fortress = g.s.fortress;
    ++fortress.cannon_count;
    if (fortress.cannon_count != 200)
        return;
    fortress.cannon_count = 0;
    fortress.old_cannons = fortress.lfire[static_cast<std::size_t>(fortress.cannonp)];
    // Row 13 wraps to 0; the row being left was copied first, since its beams are erased below.
    fortress.cannonp = fortress.cannonp == 13 ? 0 : fortress.cannonp + 1;
    for (std::size_t n = 0; n < CANNONS.size(); ++n)
        if (fortress.old_cannons[n] && fortress.lazer[n])
            PaintBeam(g, n, 0);
}

void LaserBeams(Game& g)
{
    FortressState& fortress = g.s.fortress;
    const GameState& s = g.s;
    if (s.ship.SHIP_HIT)
        return;
    // Alternates colours 9 and 10 from call to call, so lit beams flicker.
    fortress.lc = static_cast<i8>(fortress.lc == 9 ? 10 : 9);
    bool hit = false;
    for (std::size_t n = 0; n < CANNONS.size(); ++n) {
        if (!fortress.lfire[static_cast<std::size_t>(fortress.cannonp)][n] || !fortress.lazer[n])
            continue;
        PaintBeam(g, n, static_cast<u8>(fortress.lc));
        if (s.ship.shipx > CANNONS[n].shiplo && s.ship.shipx < CANNONS[n].shiphi) {
            hit = true;
            fortress.cannon_count = 199; // the schedule steps next frame and erases the beams
        }
    }
    if (hit)
        HitShip(g.m, g.s.ship, ShipHit::Laser);
}

void ScheduleReset(Game& g)
{
    // From here the 200th call of LaserSchedule wraps to row 0.
    g.s.fortress.cannonp = 13;
    g.s.fortress.cannon_count = 0;
}

} // namespace kv
