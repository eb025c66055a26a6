#pragma once
// The player's ship: the keyboard step, steering with recoil, and the shots.

#include "driver/game.h"

namespace kv {

// Reads this frame's keyboard event into key and acts on it.
void KeyboardStep(Game& g);
// Steers the ship one pixel, shows the recoil and redraws it.
void ShipStep(Game& g);
// Moves shot i up one row, draws it, removes it at the top.
void ShotStep(Game& g, int i);
// Takes shot i off the screen (the 21 x 3 block of its last image) and frees
// its slot: at the top, or when a collision test has spent it.
void SpendShot(Game& g, int i);

} // namespace kv
