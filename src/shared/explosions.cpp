#include "shared/explosions.h"

#include "assets/sprites.h"
#include "shared/levelend.h"

namespace kv {

void StartExplosion(Game& g, i16 x, i16 y)
{
    GameState& s = g.s;
    std::size_t j = 0;
    while (j < NUM_EXPL && s.explx[j] != 0)
        ++j;
    // With all seven slots busy the new explosion is dropped and not
    // counted: ant_expl must stay the number of busy slots, or the level
    // would never change.
    if (j == NUM_EXPL)
        return;
    ++s.ant_expl;
    s.explx[j] = x;
    s.exply[j] = y;
    s.explbmp[j] = 0;
    s.explcnt[j] = 8;
}

void ExplosionStep(Game& g)
{
    GameState& s = g.s;
    if (s.ant_expl == 0)
        return;
    for (std::size_t j = 0; j < NUM_EXPL; ++j) {
        if (s.explx[j] <= 0)
            continue;
        --s.explcnt[j];
        if (s.explcnt[j] != 0)
            continue;
        s.explcnt[j] = 8;
        // Opaque: the black pixels of the picture clear what lay beneath.
        drawexplframe(g, s.explbmp[j], s.explx[j], s.exply[j] + 1);
        ++s.explbmp[j];
        if (s.explbmp[j] > 11) {
            s.explx[j] = 0;
            --s.ant_expl;
            // A level ends only once an explosion has played out after the last kill.
            ExplosionPlayedOut(g);
        }
    }
}

} // namespace kv
