#include "shared/explosions.h"

#include "assets/sprites.h"
#include "shared/levelend.h"

namespace kv {

void StartExplosion(Game& g, i16 x, i16 y)
{
    GameState& s = g.s;
    std::size_t j = 0;
    while (j < NUM_EXPL && s.expl.explx[j] != 0)
        ++j;
    // With all seven slots busy the new explosion is dropped and not
    // counted: ant_expl must stay the number of busy slots, or the level
    // would never change.
    if (j == NUM_EXPL)
        return;
    ++s.expl.ant_expl;
    s.expl.explx[j] = x;
    s.expl.exply[j] = y;
    s.expl.explbmp[j] = 0;
    s.expl.explcnt[j] = 8;
}

void ExplosionStep(Game& g)
{
    GameState& s = g.s;
    if (s.expl.ant_expl == 0)
        return;
    for (std::size_t j = 0; j < NUM_EXPL; ++j) {
        if (s.expl.explx[j] <= 0)
            continue;
        --s.expl.explcnt[j];
        if (s.expl.explcnt[j] != 0)
            continue;
        s.expl.explcnt[j] = 8;
        // Opaque: the black pixels of the picture clear what lay beneath.
        drawexplframe(g, s.expl.explbmp[j], s.expl.explx[j], s.expl.exply[j] + 1);
        ++s.expl.explbmp[j];
        if (s.expl.explbmp[j] > 11) {
            s.expl.explx[j] = 0;
            --s.expl.ant_expl;
            // A level ends only once an explosion has played out after the last kill.
            ExplosionPlayedOut(g);
        }
    }
}

} // namespace kv
