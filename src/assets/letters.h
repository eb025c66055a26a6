#pragma once
// The caption letters of data\alfa.dat and their drawing. A letter is drawn
// pixel by pixel over what is on screen: its ink in the given colour, its
// background left alone.

#include "driver/game.h"

namespace kv {

// Reads the 24 letter records into the letter tables; the last record, a
// second Z, replaces the first.
void ReadGM(Game& g);

// One pass of `letter` at (x, y) in `col`.
void drawletter(Game& g, i16 x, i16 y, const Letter& letter, i16 col);
// As drawletter, then 50 ms.
void drawdelayedletter(Game& g, i16 x, i16 y, const Letter& letter, i16 col);
// Colour 77 at (x, y), then colour 80 at (x + 1, y + 1): READY and PAUSE.
void drawdoubleletter(Game& g, i16 x, i16 y, const Letter& letter);
// Colours 200 and 201, then 100 ms: the closing message.
void drawdelayeddoubleletter(Game& g, i16 x, i16 y, const Letter& letter);
// Colours 201 and 202, then 200 ms: the closing message's emphasised words.
void _drawdelayeddoubleletter(Game& g, i16 x, i16 y, const Letter& letter);

} // namespace kv
