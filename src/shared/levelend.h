#pragma once
// A level's end. Stages finish their level (the bouncing balls and the
// fortress once an explosion has played out after the last kill, a bonus
// level once its waves have flown); the level change follows at the end of a
// frame in which no explosion is left. The door walls end the game instead,
// won.

#include "game/game.h"

namespace kv {

// The level is won: the level change is due once no explosion runs.
void FinishLevel(ProgressState& progress);

// An explosion has just played out: after the tenth ball or the last skull
// it finishes the level.
void ExplosionPlayedOut(ProgressState& progress, const GameState& s);

// At the end of a frame: the level is finished and no explosion is left.
bool LevelChangeDue(const GameState& s);

// The second wall has passed its last gap: the frame loop ends and the
// ending follows.
void WinGame(RunState& run);

} // namespace kv
