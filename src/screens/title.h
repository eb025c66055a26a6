#pragma once
// The title sequence between games: the title picture with its key help and
// the high-score table take turns under a blinking INSERT COIN.

#include "game/game.h"

namespace kv {

// The key help of the title picture, with each kind of pickup beside its
// label ("Weapon" the extra shot, "Life" the extra ship).
void titletext(Game& g);

// Runs until a key arrives; returns its character (27 for Esc, which quits).
u8 TitleSequence(Game& g);

} // namespace kv
