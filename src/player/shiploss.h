#pragma once
// Losing the ship: its double-size explosion, respawn and game over.

#include "game/game.h"

namespace kv {

// How a frame of the ship's explosion ended.
enum class ShipLoss { Exploding, Respawned, Lost };

// One frame of the ship's explosion while SHIP_HIT is set. When the last
// picture has cleared the square, a reserve ship comes into play (Respawned:
// shots, bombs and palette are reset, the ship is not yet drawn) or the last
// ship is gone (Lost). The rest of the sequence (the fortress's and the walls'
// resets, READY, GAME OVER, the initials entry) is the frame loop's.
ShipLoss ShipExplosionStep(Game& g);

} // namespace kv
