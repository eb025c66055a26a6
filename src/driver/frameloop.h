#pragma once
// The frame loop: one pass is one frame, its steps in a fixed order.

#include "game/game.h"

namespace kv {

// The frame's keyboard step: the ship steers and fires by the event byte,
// and a P pauses the game, an Esc ends it with GAME OVER.
void ReadKeyboard(Game& g);

// One frame: keyboard, ship, shots, play field, explosions, stars, bombs,
// pickups, ship loss, level change, and the frame's wait.
void RunFrame(Game& g);

// Frames run while slutt is 0.
void FrameLoop(Game& g);

} // namespace kv
