#pragma once
// The desktop icon: the ship firing up at a ball over the starfield, drawn
// from the game's own sprites in its own palette.
#include <string>

#include "image.h"
#include "palette.h"
#include "sprites.h"

namespace mkdata {

constexpr int ICON_SIZE = 32; // drawn at this size, enlarged pixel for pixel

// 32 x 32 palette indices; TRANSPARENT outside the rounded black square.
Image icon_picture(const Sprites& sprites);

// Writes <dir>/<N>x<N>/apps/kveltrim.png for N = 32, 64 and 256, the hicolor
// theme's layout. Returns false (and says why on stderr) on failure.
bool write_icons(const Image& icon, const Palette& game, const std::string& dir);

} // namespace mkdata
