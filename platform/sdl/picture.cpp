#include "platform/sdl/picture.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"

namespace kv {

void DrawPicture(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours, std::uint8_t* frame,
                 int pitch, int width, int height, const PictureRect& dst)
{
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
        const std::uint8_t* in = indices + source * SCREEN_W;
        if (dst.w == SCREEN_W) {
            for (int x = 0; x < SCREEN_W; ++x)
                out[x] = colours[in[x]];
        } else {
            for (int x = 0; x < SCREEN_W; ++x) {
                std::uint32_t colour = colours[in[x]];
                for (int n = runs[static_cast<std::size_t>(x)]; n > 0; --n)
                    *out++ = colour;
            }
        }
        lastSource = source;
    }
}

} // namespace kv
