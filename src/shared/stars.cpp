#include "shared/stars.h"

namespace kv {

namespace {

// A pixel shows a star colour when, as a signed byte, it is above 119:
// 120..127. Brighter colours are never taken for a star.
bool IsStarColour(u8 pixel)
{
    return static_cast<i8>(pixel) > 119;
}

} // namespace

void PlaceStars(Game& g)
{
    for (std::size_t star = 0; star < NUM_STARS; ++star) {
        g.startab[3 * star] = 17 + g.m.random(285);
        g.startab[3 * star + 1] = 15 + g.m.random(159);
        g.startab[3 * star + 2] = 1 + g.m.random(5);
    }
    g.starcnt.fill(0);
    g.oldstary.fill(0);
}

void StarStep(Game& g)
{
    StarState& stars = g.s.stars;
    const GameState& s = g.s;
    if (s.progress.stage == Stage::Fortress) {
        // The stars stand still on the skull level; only what was cleared
        // over them is put back.
        for (std::size_t star = 0; star < NUM_STARS; ++star) {
            i16 x = g.startab[3 * star];
            i16 y = g.startab[3 * star + 1];
            i16 p = g.startab[3 * star + 2];
            if (g.m.get(x, y) == 0)
                g.m.put(x, y, static_cast<u8>(120 + p));
        }
        return;
    }
    ++stars.starspeed;
    if (stars.starspeed == 3) {
        UpdateStarfield(g);
        stars.starspeed = 0;
    }
}

void UpdateStarfield(Game& g)
{
    // Each star is erased where it was last drawn, unless something has been
    // drawn over it since, and drawn again only onto black, so the stars
    // pass behind everything else.
    for (std::size_t star = 0; star < NUM_STARS; ++star) {
        i16 x = g.startab[3 * star];
        i16 y = g.startab[3 * star + 1];
        i16 p = g.startab[3 * star + 2];
        if (IsStarColour(g.m.get(x, g.oldstary[star])))
            g.m.put(x, g.oldstary[star], 0);
        if (g.m.get(x, y) == 0)
            g.m.put(x, y, static_cast<u8>(120 + p));
        g.oldstary[star] = y;
    }
    for (std::size_t star = 0; star < NUM_STARS; ++star) {
        i16& y = g.startab[3 * star + 1];
        i16& p = g.startab[3 * star + 2];
        ++g.starcnt[star];
        if (g.starcnt[star] >= p) {
            ++y;
            g.starcnt[star] = 0;
        }
        if (y > 194) {
            // Off the bottom: back to the top row at a new speed.
            y = 0;
            g.starcnt[star] = 0;
            p = g.m.random(5) + 1;
        }
    }
}

} // namespace kv
