#pragma once
// A rectangle of pixel values as the game's data files hold them: palette
// indices, or for the ball and the skull the sprite codes where -1 is
// transparent.
#include <cstdint>
#include <vector>

namespace mkdata {

constexpr std::int16_t TRANSPARENT = -1;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::int16_t> pixels; // row by row, top row first

    Image() = default;
    Image(int w, int h, std::int16_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::int16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Drawing off the edge is dropped, so shapes can be placed freely.
    void put(int x, int y, std::int16_t v)
    {
        if (inside(x, y))
            pixels[static_cast<std::size_t>(y * width + x)] = v;
    }
};

} // namespace mkdata
