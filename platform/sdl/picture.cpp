#include "platform/sdl/picture.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"

namespace kv {

void DrawPicture(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours, std::uint8_t* frame,
                 int pitch, int width, int height, const PictureRect& dst)
{
    const std::array<std::uint32_t, 256> palette = colours; // see below
    if (width == SCREEN_W && height == SCREEN_H && pitch == SCREEN_W * 4 && dst.x == 0 && dst.y == 0 &&
        dst.w == SCREEN_W && dst.h == SCREEN_H) {
        // The renderer's texture: the picture as it is, in one pass.
        auto* out = reinterpret_cast<std::uint32_t*>(frame);
        for (std::int32_t i = 0; i < VRAM_SIZE; ++i)
            out[i] = palette[indices[i]];
        return;
    }
    auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(frame + y * pitch); };
    // The borders beside the picture are black; the picture covers the rest.
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = row(y);
        if (y < dst.y || y >= dst.y + dst.h) {
            std::fill(out, out + width, 0u);
            continue;
        }
        std::fill(out, out + dst.x, 0u);
        std::fill(out + dst.x + dst.w, out + width, 0u);
    }
    // Column x of the picture shows source column x * 320 / w, so each
    // source column fills a run of whole pixels (none where the picture is
    // narrower than the screen and skips it).
    std::array<int, SCREEN_W> runs{};
    auto firstColumn = [&](int source) { return (source * dst.w + SCREEN_W - 1) / SCREEN_W; };
    for (int source = 0; source < SCREEN_W; ++source)
        runs[static_cast<std::size_t>(source)] = firstColumn(source + 1) - firstColumn(source);
    int lastSource = -1;
    for (int y = 0; y < dst.h; ++y) {
        int source = y * SCREEN_H / dst.h;
        std::uint32_t* out = row(dst.y + y) + dst.x;
        if (source == lastSource) {
            // A repeated row of the picture: copy the one above.
            std::memcpy(out, row(dst.y + y - 1) + dst.x, static_cast<std::size_t>(dst.w) * 4);
            continue;
        }
        // The row and the palette in local copies, which the pixels written
        // cannot overlap, so the compiler need not read them again after
        // every pixel it writes.
        std::array<std::uint8_t, SCREEN_W> in{};
        std::memcpy(in.data(), indices + source * SCREEN_W, in.size());
        if (dst.w == SCREEN_W) {
            for (std::size_t x = 0; x < in.size(); ++x)
                out[x] = palette[in[x]];
        } else {
            for (std::size_t x = 0; x < in.size(); ++x) {
                std::uint32_t colour = palette[in[x]];
                for (int n = runs[x]; n > 0; --n)
                    *out++ = colour;
            }
        }
        lastSource = source;
    }
}

} // namespace kv
