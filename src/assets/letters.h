#pragma once
// The caption letters of data\alfa.dat and their drawing. A letter is drawn
// pixel by pixel over what is on screen: its ink in the given colour, its
// background left alone.

#include <initializer_list>

#include "game/game.h"

namespace kv {

// The open font file: its bytes, read front to back from `at`.
using FontFile = DataReader;

// Reads the next 64 bytes of the font file into `letter`, row by row, left
// to right: 1 for a nonzero byte, 0 for a zero byte. Returns `inn`.
FontFile& readletter(FontFile& inn, Letter& letter);

// Reads the 24 letter records of data\alfa.dat into the letter tables in the
// order G A M E O V R I N S T C D Y L H P Z W K B F U Z; the last record, a
// second Z, replaces the first.
void ReadGM(Game& g);

// One pass of `letter` at (x, y) in `col`.
void drawletter(Game& g, i16 x, i16 y, const Letter& letter, i16 col);
// One letter of a caption: which bitmap, and the x it stands at.
struct PlacedLetter {
    const Letter& letter;
    i16 x;
};
// A one-colour caption line at height y, letter by letter with drawletter.
void drawcaption(Game& g, std::initializer_list<PlacedLetter> line, i16 y, i16 col);
// Colour 77 at (x, y), then colour 80 at (x + 1, y + 1): READY and PAUSE.
void drawdoubleletter(Game& g, i16 x, i16 y, const Letter& letter);
// Colours 200 and 201, then 100 ms: the closing message.
void drawdelayeddoubleletter(Game& g, i16 x, i16 y, const Letter& letter);
// As drawdelayeddoubleletter in the brighter colours 201 and 202 and with
// 200 ms: the closing message's emphasised words.
void drawemphasisletter(Game& g, i16 x, i16 y, const Letter& letter);

} // namespace kv
