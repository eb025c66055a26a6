#pragma once
// The title sequence between games: the title picture with its key help and
// the high-score table take turns under a blinking INSERT COIN.

#include "game/game.h"

namespace kv {

// The key help of the title picture, with the extra-shot pickup (10 x 10)
// beside "Weapon" and the extra-ship pickup (8 x 8) beside "Life".
void titletext(Game& g, const u8* xshot, const u8* xship);

// Runs until a key arrives; returns its character (27 for Esc, which quits).
u8 TitleSequence(Game& g);

} // namespace kv
