#pragma once
// Retiring a shot: the ship's shots leave the screen at the top, when a
// stage's collision test takes them, and all at once at a level change.

#include "game/game.h"

namespace kv {

// How a retired shot's last picture is taken off the screen.
enum class ShotErase {
    Block,   // the whole 21 x 3 block (at the top, by a ball or a pickup)
    Streaks, // only its two streaks (stopped by the fortress or a wall)
};

// Takes shot i off the screen, frees its slot and counts it off ant_shots;
// hits tells the shot loop the shot is dealt with and is not to move on.
void RetireShot(Game& g, int i, ShotErase erase);

// The level change: every slot up to MAX_SHOTS is erased as a block and
// cleared, free ones too (at the screen's top-left corner); the level change
// itself sets ant_shots to 0 once its set-up is done.
void ClearShots(Game& g);

} // namespace kv
