#pragma once
// A contact sheet of everything mkdata draws, enlarged, in the game's colours.
#include <string>

#include "palette.h"
#include "pictures.h"
#include "sprites.h"

namespace mkdata {

struct Artwork {
    Sprites sprites;
    Image title;
    Image fortress;
    Image ending;
    Palette game;
    Palette ending_colours;
};

// Returns false (and says why on stderr) if the PNG cannot be written.
bool write_preview(const Artwork& art, const std::string& path);

} // namespace mkdata
