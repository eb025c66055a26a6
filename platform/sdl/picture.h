#pragma once
// The window host's picture: the 320 x 200 palette indices turned into
// 32-bit pixels through the palette's colours (already in the window's
// pixel format), scaled into a rectangle of a larger frame with black
// around it. No SDL here, so the benchmarks and tests run the very code the
// window runs.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sdl/windowoptions.h"

namespace kv {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the picture goes in a frame of `width` x `height`: centred, 4:3
// (or 16:10 with square pixels) as large as fits; for Integer the largest
// whole multiples that fit (with the 4:3 aspect, rows a whole number of
// pixels taller than columns are wide, as near to 4:3 as whole pixels go).
PictureRect PictureFit(Scaling scaling, bool aspect, int width, int height);

// Writes `indices` (320 x 200) as pixels of `colours` into the frame at
// `frame` (`width` x `height` pixels, rows `pitch` bytes apart), scaled to
// `dst` (which lies inside the frame); the rest of the frame black.
// Nearest: each pixel shows the source pixel at column x * 320 / w and row
// y * 200 / h of the picture. Sharp: as if the picture were first scaled by
// the largest whole multiples that fit, then smoothly to `dst`, so each
// source pixel is a block of whole pixels with at most one blended pixel at
// its edges. Integer draws as Nearest (its rectangle is whole multiples).
void DrawPicture(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours, std::uint8_t* frame,
                 int pitch, int width, int height, const PictureRect& dst, Scaling scaling = Scaling::Nearest);

// The rows of the frame a picture shows, as runs [first, last).
struct RowRun {
    int first, last;
};

// As DrawPicture over a frame that shows the picture already, in the same
// place, with the same colours: only the frame's rows that show one of the
// picture's rows marked in `changed` are drawn again; returns those rows.
std::vector<RowRun> RedrawPictureRows(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours,
                                      std::uint8_t* frame, int pitch, const PictureRect& dst, Scaling scaling,
                                      const std::array<bool, 200>& changed);

// The largest whole multiple of `source` pixels in `out`, at least 1.
int WholeMultiple(int out, int source);

} // namespace kv
