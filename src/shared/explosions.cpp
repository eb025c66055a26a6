#include "shared/explosions.h"

#include "assets/sprites.h"
#include "shared/levelend.h"

namespace kv {

void StartExplosion(ExplosionState& expl, i16 x, i16 y)
{
    std::size_t j = 0;
    while (j < NUM_EXPL && expl.explx[j] != 0)
        ++j;
    // With all seven slots busy the new explosion is dropped and not
    // counted: ant_expl must stay the number of busy slots, or the level
    // would never change.
    if (j == NUM_EXPL)
        return;
    ++expl.ant_expl;
    expl.explx[j] = x;
    expl.exply[j] = y;
    expl.explbmp[j] = 0;
    expl.explcnt[j] = 8;
}

void ExplosionStep(Game& g)
{
    ExplosionState& expl = g.s.expl;
    if (expl.ant_expl == 0)
        return;
    for (std::size_t j = 0; j < NUM_EXPL; ++j) {
        if (expl.explx[j] <= 0)
            continue;
        --expl.explcnt[j];
        if (expl.explcnt[j] != 0)
            continue;
        expl.explcnt[j] = 8;
        // Opaque: the black pixels of the picture clear what lay beneath.
        drawexplframe(g, expl.explbmp[j], expl.explx[j], expl.exply[j] + 1);
        ++expl.explbmp[j];
        if (expl.explbmp[j] > 11) {
            expl.explx[j] = 0;
            --expl.ant_expl;
            // A level ends only once an explosion has played out after the last kill.
            ExplosionPlayedOut(g.s.progress, g.s);
        }
    }
}

} // namespace kv
