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
    for (int a = 0; a < 3; ++a) {
        g.m.put(s.shots.shotx[slot] + 2, s.shots.shoty[slot] + 1 + a, 0);
        g.m.put(s.shots.shotx[slot] + 20, s.shots.shoty[slot] + 1 + a, 0);
    }
}

} // namespace

void RetireShot(Game& g, int i, ShotErase erase)
{
    GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    EraseShot(g, slot, erase);
    --s.shots.ant_shots;
    s.shots.shotx[slot] = 0;
    s.shots.shoty[slot] = 0;
    s.shots.hits = 1;
}

void ClearShots(Game& g)
{
    GameState& s = g.s;
    for (int i = 0; i < s.shots.MAX_SHOTS; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        EraseShot(g, slot, ShotErase::Block);
        s.shots.shotx[slot] = 0;
        s.shots.shoty[slot] = 0;
    }
}

} // namespace kv
