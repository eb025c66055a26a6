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
    GameState& s = g.s;
    i16 sx = s.shots.shotx[static_cast<std::size_t>(i)];
    for (std::size_t n = 0; n < CANNONS.size(); ++n) {
        if (s.fortress.lazer[n] == 0 || sx <= CANNONS[n].shotlo || sx >= CANNONS[n].shothi)
            continue;
        s.fortress.lazer[n] = static_cast<i8>(s.fortress.lazer[n] - 1);
        if (s.fortress.lazer[n] == 0)
            s.fortress.cannon_hit = n + 1;
        AddScore(g, 15);
        RetireShot(g, i, ShotErase::Streaks);
        return;
    }
}

void CannonDestruction(Game& g)
{
    GameState& s = g.s;
    if (s.fortress.cannon_hit == 0)
        return;
    std::size_t n = static_cast<std::size_t>(s.fortress.cannon_hit - 1);
    drawbox(g, CANNONS[n].left, 65, CANNONS[n].right - CANNONS[n].left + 1, 17, 0);
    if (s.fortress.lfire[static_cast<std::size_t>(s.fortress.cannonp)][n])
        PaintBeam(g, n, 0);
    StartExplosion(g, CANNONS[n].explx, 67);
    s.fortress.cannon_hit = 0;
    AddScore(g, 100);
}

void LaserSchedule(Game& g)
{
    GameState& s = g.s;
    ++s.fortress.cannon_count;
    if (s.fortress.cannon_count != 200)
        return;
    s.fortress.cannon_count = 0;
    s.fortress.old_cannons = s.fortress.lfire[static_cast<std::size_t>(s.fortress.cannonp)];
    s.fortress.cannonp = s.fortress.cannonp == 13 ? 0 : s.fortress.cannonp + 1;
    for (std::size_t n = 0; n < CANNONS.size(); ++n)
        if (s.fortress.old_cannons[n] && s.fortress.lazer[n])
            PaintBeam(g, n, 0);
}

void LaserBeams(Game& g)
{
    GameState& s = g.s;
    if (s.ship.SHIP_HIT)
        return;
    s.fortress.lc = static_cast<i8>(s.fortress.lc == 9 ? 10 : 9);
    bool hit = false;
    for (std::size_t n = 0; n < CANNONS.size(); ++n) {
        if (!s.fortress.lfire[static_cast<std::size_t>(s.fortress.cannonp)][n] || !s.fortress.lazer[n])
            continue;
        PaintBeam(g, n, static_cast<u8>(s.fortress.lc));
        if (s.ship.shipx > CANNONS[n].shiplo && s.ship.shipx < CANNONS[n].shiphi) {
            hit = true;
            s.fortress.cannon_count = 199; // the schedule steps next frame and erases the beams
        }
    }
    if (hit)
        HitShip(g, ShipHit::Laser);
}

void ScheduleReset(Game& g)
{
    g.s.fortress.cannonp = 13;
    g.s.fortress.cannon_count = 0;
}

} // namespace kv
