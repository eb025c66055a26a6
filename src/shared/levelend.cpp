/*
 * Ends a level in two steps: a kill count sets a flag, and the level change falls due only while
 * no explosion slot is busy.
 */
#include "shared/levelend.h"

namespace kv {

void FinishLevel(ProgressState& progress)
{
    progress.end_of_level = true;
}

void ExplosionPlayedOut(ProgressState& progress, const GameState& s)
{
    if (s.balls.ant_balls_hit == NUM_BALLS || s.fortress.ant_skulls == 0)
        FinishLevel(progress);
}

bool LevelChangeDue(const GameState& s)
{
    return s.expl.ant_expl == 0 && s.progress.end_of_level;
}

void WinGame(RunState& run)
{
    run.slutt = true;
    run.CLEARED = true;
}

} // namespace kv
