#pragma once
// Bombs dropped by the balls and the skulls.

#include "game/game.h"

namespace kv {

// Lets a ball (stage 1) or a skull (stage 2) drop a bomb.
void BombDrop(Game& g);
// Moves the bombs down every second frame.
void BombStep(Game& g);
// A bomb on the ship sets SHIP_HIT.
void BombHitTest(Game& g);
// Erases and frees every bomb in the air (a respawn, a level change).
void ClearBombs(Game& g);

} // namespace kv
