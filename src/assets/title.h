#pragma once
// The title sequence between games.

#include "driver/game.h"

namespace kv {

// Runs until a key arrives; returns its character (27 for Esc, which quits).
u8 TitleSequence(Game& g);

} // namespace kv
