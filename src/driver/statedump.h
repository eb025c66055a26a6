#pragma once
// The game's state as one JSON object, for the headless host's state dumps:
// frame and clock, every field of the record (the sprite banks left out),
// the star tables, the palette, the random state, the keyboard port and the
// high-score table.

#include <string>

#include "game/game.h"

namespace kv {

std::string StateJson(Game& g);

} // namespace kv
