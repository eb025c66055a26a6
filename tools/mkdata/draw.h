#pragma once
// Drawing helpers for the big pictures. Everything is clipped to the image.
#include <cstdint>

#include "image.h"

namespace mkdata {

void fill_rect(Image& image, int x0, int y0, int x1, int y1, std::int16_t v); // inclusive corners
void draw_line(Image& image, int x0, int y0, int x1, int y1, std::int16_t v);
void fill_circle(Image& image, int cx, int cy, int radius, std::int16_t v);

// A fixed pseudo-random value 0..255 for a pixel position and a seed: the
// grain of stone and the flicker of flames, the same on every run.
int grain(int x, int y, int seed);

} // namespace mkdata
