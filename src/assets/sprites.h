#pragma once
// assets/: the sprite banks, caption letters and scene pictures, read from
// the data files and drawn; stands on display/ and game/.
//
// The sprite file data\sprites.dat and the nine banks it fills.

#include "assets/spritelayout.h"
#include "game/game.h"

namespace kv {

// Fills every sprite bank from the sprite file (5,837 bytes: explosion, ship,
// shot, bomb, pickups, skull, ball, reserve icon); explosion frame 11 is all
// black, and the bomb's colours are stored two lower than they are drawn.
// Bytes missing from the end read as 0.
void LoadSprites(Game& g);

// Draws frame `frame` of the ship, opaque, with its top-left corner at (x, y).
void drawship(Game& g, int frame, i16 x, i16 y);
// Draws frame `frame` (0..11) of the explosion, opaque, 16 x 16 at (x, y);
// frame 11 is all 0 and erases the square.
void drawexplframe(Game& g, int frame, i16 x, i16 y);
// Draws an opaque row-major bitmap of w x h pixels at (x, y).
void drawbitmap(Game& g, const u8* pixels, int w, int h, i16 x, i16 y);
// Fills the w x h box with its top-left corner at (x, y) in one colour.
void drawbox(Game& g, int x, int y, int w, int h, u8 colour);

} // namespace kv
