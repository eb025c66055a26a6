/*
 * Places the stars at random and zeroes their counters and old rows; the two later functions are
 * empty.
 */
#include "ballstages/stars.h"

namespace kv {

void PlaceStars(Game& g)
{
    for (int star = 0; star < NUM_STARS; ++star) {
        // Each star owns three neighbouring entries: star 2 has 6, 7 and 8.
        g.startab[static_cast<std::size_t>(3 * star)] = static_cast<i16>(17 + g.m.random(285));
        g.startab[static_cast<std::size_t>(3 * star + 1)] = static_cast<i16>(15 + g.m.random(159));
        g.startab[static_cast<std::size_t>(3 * star + 2)] = static_cast<i16>(1 + g.m.random(5));
    }
    g.starcnt.fill(0);
    g.oldstary.fill(0);
}

void StarStep(Game&)
{
}

void UpdateStarfield(Game&)
{
}

} // namespace kv
