#pragma once
// Pixel art written as text: one character per pixel, a legend maps each
// character to its palette index (or sprite code).
#include <initializer_list>
#include <string_view>
#include <vector>

#include "image.h"

namespace mkdata {

// Stops mkdata with a message: the art is not what the game needs.
[[noreturn]] void fail(const char* what, const char* detail = "");

struct Ink {
    char symbol;
    std::int16_t value;
};
using Legend = std::initializer_list<Ink>;

// One picture; blank lines before and after are ignored, every other line
// must be exactly `width` characters and there must be `height` of them.
Image parse_art(std::string_view art, Legend legend, int width, int height, const char* name);

// Several pictures of the same size, one under the other, separated by a
// blank line (animation frames).
std::vector<Image> parse_frames(std::string_view art, Legend legend, int width, int height, int count,
                                const char* name);

} // namespace mkdata
