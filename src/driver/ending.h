#pragma once
// The ending of a won game: the ending picture, the closing message and the
// initials entry.

#include "game/game.h"

namespace kv {

void Ending(Game& g);

} // namespace kv
