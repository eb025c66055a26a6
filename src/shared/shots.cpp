/*
 * Takes shots off the screen and frees their slots, singly or all together. Both ways erase first,
 * because the stored position that says where to erase is then zeroed.
 */
#include "shared/shots.h"

#include "assets/sprites.h"

namespace kv {

namespace {

void EraseShot(Game& g, std::size_t slot, ShotErase erase)
{
    const GameState& s = g.s;
    if (erase == ShotErase::Block) {
        drawbox(g, s.shots.shotx[slot], s.shots.shoty[slot] + 1, SHOT_W, SHOT_H, 0);
        return;
    }
    // Blacks only columns 2 and 20 of the picture, three rows each, so whatever stands between the
    // streaks keeps its pixels.
    for (int a = 0; a < 3; ++a) {
        g.m.put(s.shots.shotx[slot] + 2, s.shots.shoty[slot] + 1 + a, 0);
        g.m.put(s.shots.shotx[slot] + 20, s.shots.shoty[slot] + 1 + a, 0);
    }
}

} // namespace

void RetireShot(Game& g, int i, ShotErase erase)
{
    ShotState& shots = g.s.shots;
    const auto slot = static_cast<std::size_t>(i);
    EraseShot(g, slot, erase);
    --shots.ant_shots;
    shots.shotx[slot] = 0;
    shots.shoty[slot] = 0;
    shots.hits = true;
}

void ClearShots(Game& g)
{
    ShotState& shots = g.s.shots;
    for (int i = 0; i < shots.MAX_SHOTS; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        EraseShot(g, slot, ShotErase::Block);
        shots.shotx[slot] = 0;
        shots.shoty[slot] = 0;
    }
}

} // namespace kv
