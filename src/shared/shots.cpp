#include "shared/shots.h"

#include "assets/sprites.h"

namespace kv {

void SpendShot(Game& g, int i)
{
    GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    drawbox(g, s.shotx[slot], s.shoty[slot] + 1, 21, 3, 0);
    --s.ant_shots;
    s.shotx[slot] = 0;
    s.shoty[slot] = 0;
}

} // namespace kv
