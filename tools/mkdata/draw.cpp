/*
 * Draws shapes by writing one value pixel by pixel through Image::put, and hashes positions into
 * repeatable noise without stored state.
 */
#include "draw.h"

#include <cstdlib>

namespace mkdata {

// Swapped corners draw nothing.
void fill_rect(Image& image, int x0, int y0, int x1, int y1, std::int16_t v)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            image.put(x, y, v);
}

void draw_line(Image& image, int x0, int y0, int x1, int y1, std::int16_t v)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        image.put(x0, y0, v);
        if (x0 == x1 && y0 == y1)
            return;
        // Both tests share this e2, so one pass can step diagonally: (0,0) to (3,1) visits (1,0),
        // then (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The added radius in the limit fattens small discs: radius 1 allows 2, filling a 3x3 block.
void fill_circle(Image& image, int cx, int cy, int radius, std::int16_t v)
{
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius + radius)
                image.put(cx + x, cy + y, v);
}

int grain(int x, int y, int seed)
{
    // Unsigned arithmetic makes negative inputs and overflow wrap predictably.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 255u);
}

} // namespace mkdata
