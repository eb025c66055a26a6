#pragma once
// The three pictures of data\scenes.dat: the title (320 x 200 at offset 0),
// the fortress (320 x 200 at 64,000) and the ending (131 x 106 at 128,000).
// Bytes missing from the end of the file read as 0.

#include "game/game.h"

namespace kv {

// Rows 0..169 of the title picture to screen rows 0..169, zero bytes written.
void DrawTitlePicture(Game& g);
// Rows 60..169 of the title picture again (the title's picture page), to
// screen rows 60..169, zero bytes written.
void DrawTitleLower(Game& g);
// The whole fortress picture; a zero byte leaves the screen pixel as it is.
void DrawFortressPicture(Game& g);
// The 131 x 106 ending picture at x 95..225, y 47..152, zero bytes written.
void DrawEndingPicture(Game& g);

} // namespace kv
