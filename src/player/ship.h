#pragma once
// player/: the ship, its keys and shots, and the loss of a ship; a stage
// folder, it stands on shared/ and below, never on another stage.
//
// The player's ship: the keyboard step, steering with recoil, and the shots.

#include "game/game.h"

namespace kv {

// What the keyboard step asks of the frame loop beyond steering and firing.
enum class KeyCommand { None, Pause, Quit };

// Reads this frame's keyboard event into key and steers or fires by it; the
// pause (P) and the quit (Esc) it returns are the frame loop's to carry out.
KeyCommand KeyboardStep(Game& g);
// Steers the ship one pixel, shows the recoil and redraws it.
void ShipStep(Game& g);
// Moves shot i up one row, draws it, removes it at the top.
void ShotStep(Game& g, int i);

} // namespace kv
