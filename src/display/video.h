#pragma once
// display/: screen mode, palette and the pacing of a frame; stands on game/
// and machine/.
//
// The 320 x 200 x 256 screen and its palette.

#include "game/game.h"

namespace kv {

void initgr256(Machine& m);
void deinit(Machine& m);
void setpalcol(Machine& m, i16 color, i16 red, i16 green, i16 blue);
// Returns just after the next vertical retrace.
void waitfor(Machine& m);
// Loads the main palette data\kv1.pal into the palette and into _pal.
void setpal(Game& g);
// Every palette entry to black; _pal is left as it was.
void blackout(Machine& m);
// Reads the ending's palette data//kv2.pal into the low bytes of _pal.
void readendpal(Game& g);

} // namespace kv
