#pragma once
// The three pictures of data\scenes.dat: the title, the fortress and the ending.

#include "driver/game.h"

namespace kv {

// Rows 0..169 of the title picture to screen rows 0..169, zero bytes written.
void DrawTitlePicture(Game& g);
// Rows 60..169 of the title picture again (the title's picture page).
void DrawTitleLower(Game& g);
// The whole fortress picture; a zero byte leaves the screen pixel as it is.
void DrawFortressPicture(Game& g);
// The 131 x 106 ending picture at (95, 47), zero bytes written.
void DrawEndingPicture(Game& g);

} // namespace kv
