#pragma once
// The window host's picture: the 320 x 200 palette indices turned into
// 32-bit pixels through the palette's colours (already in the window's
// pixel format), scaled by nearest neighbour into a rectangle of a larger
// frame with black around it. No SDL here, so the benchmarks and tests run
// the very code the window runs.

#include <array>
#include <cstdint>

namespace kv {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Writes `indices` (320 x 200) as pixels of `colours` into the frame at
// `frame` (`width` x `height` pixels, rows `pitch` bytes apart), scaled to
// `dst` (which lies inside the frame); the rest of the frame black.
void DrawPicture(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours, std::uint8_t* frame,
                 int pitch, int width, int height, const PictureRect& dst);

} // namespace kv
