#include "shared/bombs.h"

#include "assets/sprites.h"
#include "shared/shiphit.h"

namespace kv {

namespace {

// The lowest free bomb slot; the callers have made sure there is one.
std::size_t FreeBombSlot(const GameState& s)
{
    std::size_t i = 0;
    while (i < NUM_BOMBS - 1 && s.bombs.bombs[i])
        ++i;
    return i;
}

// The ball that drops the next bomb: the first live one from ship_to_bomb
// on, else the last live one before it.
std::size_t DroppingBall(const GameState& s)
{
    for (int k = s.bombs.ship_to_bomb; k < NUM_BALLS; ++k)
        if (s.balls.x[static_cast<std::size_t>(k)] > -50)
            return static_cast<std::size_t>(k);
    std::size_t last = 0;
    for (int k = 0; k < s.bombs.ship_to_bomb; ++k)
        if (s.balls.x[static_cast<std::size_t>(k)] > -50)
            last = static_cast<std::size_t>(k);
    return last;
}

void BallBombDrop(Game& g)
{
    BombState& bombs = g.s.bombs;
    const GameState& s = g.s;
    if (s.ship.SHIP_HIT || bombs.ant_bombs >= bombs.MAX_BOMBS || s.balls.ant_balls_hit >= 10)
        return;
    // One chance in thirty a frame.
    if (g.m.random(300) >= 10)
        return;
    const std::size_t i = FreeBombSlot(s);
    const std::size_t k = DroppingBall(s);
    bombs.bombs[i] = true;
    bombs.bombx[i] = s.balls.x[k] + 5;
    bombs.bomby[i] = s.balls.y[k] + BALL_SIZE;
    // The search moves on by one per drop, whichever ball dropped.
    ++bombs.ship_to_bomb;
    if (bombs.ship_to_bomb > 9)
        bombs.ship_to_bomb = 0;
    ++bombs.ant_bombs;
}

void SkullBombDrop(Game& g)
{
    BombState& bombs = g.s.bombs;
    const GameState& s = g.s;
    if (s.fortress.stage2cnt != 0 || s.ship.SHIP_HIT)
        return;
    // Three chances in forty a frame, drawn before the other tests.
    if (g.m.random(200) >= 15)
        return;
    if (bombs.ant_bombs >= bombs.MAX_BOMBS || s.fortress.ant_skulls == 0)
        return;
    const std::size_t i = FreeBombSlot(s);
    auto a = static_cast<std::size_t>(g.m.random(4));
    if (s.fortress.skull_life[a] == 0) {
        a = 0;
        while (a < NUM_SKULLS - 1 && s.fortress.skull_life[a] == 0)
            ++a;
    }
    const i16 b = g.m.random(22);
    bombs.bombs[i] = true;
    bombs.bombx[i] = s.fortress.skullposx[a] + b;
    bombs.bomby[i] = s.fortress.skullposy + 25;
    ++bombs.ant_bombs;
}

} // namespace

void BombDrop(Game& g)
{
    if (g.s.progress.stage == Stage::Balls)
        BallBombDrop(g);
    else if (g.s.progress.stage == Stage::Fortress)
        SkullBombDrop(g);
}

void BombStep(Game& g)
{
    BombState& bombs = g.s.bombs;
    const GameState& s = g.s;
    ++bombs.bomb_delay;
    if (bombs.bomb_delay != 2)
        return;
    bombs.bomb_delay = 0;
    if (bombs.ant_bombs == 0)
        return;
    for (std::size_t i = 0; i < NUM_BOMBS; ++i) {
        if (!bombs.bombs[i])
            continue;
        // Colours 50..127 stand in front of a bomb; it is drawn over the rest.
        for (int a = 0; a < BOMB_H; ++a)
            for (int b = 0; b < BOMB_W; ++b) {
                const int px = bombs.bombx[i] + b;
                const int py = bombs.bomby[i] + a;
                if (static_cast<i8>(g.m.get(px, py)) < 50)
                    g.m.put(px, py, s.sprites.bomb_bmp[static_cast<std::size_t>(a * BOMB_W + b)]);
            }
        // Never erased while falling: the next picture, one row lower, covers it.
        ++bombs.bomby[i];
        if (bombs.bomby[i] > 170) {
            bombs.bombs[i] = false;
            drawbox(g, bombs.bombx[i], bombs.bomby[i], 3, 5, 0);
            --bombs.ant_bombs;
        }
    }
}

void BombHitTest(Game& g)
{
    BombState& bombs = g.s.bombs;
    const GameState& s = g.s;
    for (std::size_t i = 0; i < NUM_BOMBS; ++i) {
        if (!(bombs.bombs[i] && BOMB_ON_SHIP_Y.has(bombs.bomby[i] - SHIP_Y) &&
              BOMB_ON_SHIP_X.has(bombs.bombx[i] - s.ship.shipx)))
            continue;
        // A bomb on the ship is freed without counting it down; the respawn
        // and the level change start the count again from 0.
        bombs.bombs[i] = false;
        drawbox(g, bombs.bombx[i], bombs.bomby[i], BOMB_W, BOMB_H, 0);
        // A second bomb in the same frame costs no second ship.
        HitShip(g.m, g.s.ship, ShipHit::Bomb);
    }
}

void ClearBombs(Game& g)
{
    BombState& bombs = g.s.bombs;
    for (std::size_t i = 0; i < NUM_BOMBS; ++i)
        if (bombs.bombs[i]) {
            drawbox(g, bombs.bombx[i], bombs.bomby[i], BOMB_W, BOMB_H, 0);
            bombs.bombs[i] = false;
        }
}

} // namespace kv
