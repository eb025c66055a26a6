#pragma once
// The frame loop: one pass is one frame, its steps in a fixed order.

#include "driver/game.h"

namespace kv {

// One frame: keyboard, ship, shots, play field, explosions, stars, bombs,
// pickups, ship loss, level change, and the frame's wait.
void RunFrame(Game& g);

// Frames run while slutt is 0.
void FrameLoop(Game& g);

} // namespace kv
