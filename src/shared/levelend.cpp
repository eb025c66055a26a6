#include "shared/levelend.h"

namespace kv {

void FinishLevel(Game& g)
{
    g.s.progress.end_of_level = 1;
}

void ExplosionPlayedOut(Game& g)
{
    const GameState& s = g.s;
    if (s.balls.ant_balls_hit == NUM_BALLS || s.fortress.ant_skulls == 0)
        FinishLevel(g);
}

bool LevelChangeDue(const GameState& s)
{
    return s.expl.ant_expl == 0 && s.progress.end_of_level != 0;
}

void WinGame(Game& g)
{
    g.s.run.slutt = 1;
    g.s.run.CLEARED = 1;
}

} // namespace kv
