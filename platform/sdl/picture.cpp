#include "platform/sdl/picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/machine.h"

namespace kv {

namespace {

// One axis of the scaling: output pixel i shows source pixel `first[i]`,
// blended with the next one by `weight[i]` / 256.
struct Axis {
    std::vector<int> first;
    std::vector<std::uint32_t> weight;
};

Axis MakeAxis(int out, int source, bool sharp)
{
    Axis axis{std::vector<int>(static_cast<std::size_t>(out)), std::vector<std::uint32_t>(static_cast<std::size_t>(out))};
    int k = WholeMultiple(out, source);
    for (int i = 0; i < out; ++i) {
        auto at = static_cast<std::size_t>(i);
        if (!sharp) {
            axis.first[at] = static_cast<int>(std::int64_t{i} * source / out);
            continue;
        }
        // The pixel's centre in the picture scaled up k times, then the two
        // scaled-up pixels nearest it and how far it lies between them: a
        // smooth fit of the scaled-up picture. Only where the two belong to
        // different source pixels is anything blended.
        double scaled = (i + 0.5) * source * k / out - 0.5;
        int t = static_cast<int>(scaled >= 0 ? scaled : -1.0);
        double frac = scaled - t;
        int a = std::clamp(t, 0, source * k - 1) / k;
        int b = std::clamp(t + 1, 0, source * k - 1) / k;
        axis.first[at] = a;
        axis.weight[at] = a == b ? 0 : static_cast<std::uint32_t>(frac * 256 + 0.5);
        if (axis.weight[at] >= 256) {
            axis.first[at] = b;
            axis.weight[at] = 0;
        }
    }
    return axis;
}

// Output pixels in a row that show the same source pixel, or the same blend.
struct Span {
    int first;
    std::uint32_t weight;
    int count;
};

// a and b mixed byte by byte, w / 256 of b, rounded: the same for every
// order of the channels in the pixel.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    constexpr std::uint32_t HALF = 0x00800080u;
    std::uint32_t v = 256 - w;
    std::uint32_t low = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + HALF) >> 8) & 0x00FF00FFu;
    std::uint32_t high = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + HALF) & 0xFF00FF00u;
    return low | high;
}

} // namespace

int WholeMultiple(int out, int source)
{
    return std::max(out / source, 1);
}

PictureRect PictureFit(Scaling scaling, bool aspect, int width, int height)
{
    int aspectH = aspect ? 240 : 200;
    if (scaling == Scaling::Integer) {
        // Columns kx wide, rows ky tall; with the aspect ky is kx * 1.2
        // rounded, the nearest whole pixels give to 4:3.
        for (int kx = std::max(width / SCREEN_W, 1); kx >= 1; --kx) {
            int ky = aspect ? (kx * 6 + 2) / 5 : kx;
            if ((SCREEN_H * ky <= height && SCREEN_W * kx <= width) || kx == 1) {
                int w = SCREEN_W * kx, h = SCREEN_H * ky;
                return {(width - w) / 2, (height - h) / 2, w, h};
            }
        }
    }
    int w = width, h = width * aspectH / SCREEN_W;
    if (h > height) {
        h = height;
        w = height * SCREEN_W / aspectH;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

namespace {

// Draws the picture's rows into `dst` of the frame: every row, or with
// `changed` only those that show a changed row of the picture.
std::vector<RowRun> DrawRows(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours,
                             std::uint8_t* frame, int pitch, const PictureRect& dst, Scaling scaling,
                             const std::array<bool, SCREEN_H>* changed)
{
    const std::array<std::uint32_t, 256> palette = colours; // see below
    auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(frame + y * pitch); };
    bool sharp = scaling == Scaling::Sharp;
    Axis across = MakeAxis(dst.w, SCREEN_W, sharp);
    Axis down = MakeAxis(dst.h, SCREEN_H, sharp);
    auto width = static_cast<std::size_t>(dst.w);
    // Across, the pixels in runs of one colour: a source pixel's own, or
    // the one blend at its edge.
    std::vector<Span> spans;
    for (std::size_t x = 0; x < width; ++x) {
        if (!spans.empty() && spans.back().first == across.first[x] && spans.back().weight == across.weight[x])
            ++spans.back().count;
        else
            spans.push_back({across.first[x], across.weight[x], 1});
    }
    // Source rows scaled across, the last two kept: most rows of the
    // picture repeat one of them or blend the two.
    std::vector<std::uint32_t> scaled[2] = {std::vector<std::uint32_t>(width), std::vector<std::uint32_t>(width)};
    int scaledRow[2] = {-1, -1};
    auto scaledAcross = [&](int source) -> const std::vector<std::uint32_t>& {
        for (int s = 0; s < 2; ++s)
            if (scaledRow[s] == source)
                return scaled[s];
        int s = scaledRow[0] < scaledRow[1] ? 0 : 1; // the older row goes
        // The row and the palette in local copies, which the pixels written
        // cannot overlap, so the compiler need not read them again after
        // every pixel it writes.
        std::array<std::uint8_t, SCREEN_W> in{};
        std::memcpy(in.data(), indices + source * SCREEN_W, in.size());
        std::uint32_t* out = scaled[s].data();
        for (const Span& span : spans) {
            auto a = static_cast<std::size_t>(span.first);
            std::uint32_t colour = span.weight == 0 ? palette[in[a]] : Blend(palette[in[a]], palette[in[a + 1]], span.weight);
            out = std::fill_n(out, span.count, colour);
        }
        scaledRow[s] = source;
        return scaled[s];
    };
    std::vector<RowRun> runs;
    for (int y = 0; y < dst.h; ++y) {
        auto at = static_cast<std::size_t>(y);
        int source = down.first[at];
        std::uint32_t w = down.weight[at];
        if (changed && !(*changed)[static_cast<std::size_t>(source)] &&
            !(w != 0 && (*changed)[static_cast<std::size_t>(source + 1)]))
            continue;
        std::uint32_t* out = row(dst.y + y) + dst.x;
        const std::vector<std::uint32_t>& top = scaledAcross(source);
        if (w == 0) {
            std::memcpy(out, top.data(), width * 4);
        } else {
            const std::vector<std::uint32_t>& bottom = scaledAcross(source + 1);
            for (std::size_t x = 0; x < width; ++x)
                out[x] = Blend(top[x], bottom[x], w);
        }
        if (!runs.empty() && runs.back().last == dst.y + y)
            ++runs.back().last;
        else
            runs.push_back({dst.y + y, dst.y + y + 1});
    }
    return runs;
}

} // namespace

void DrawPicture(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours, std::uint8_t* frame,
                 int pitch, int width, int height, const PictureRect& dst, Scaling scaling)
{
    if (width == SCREEN_W && height == SCREEN_H && pitch == SCREEN_W * 4 && dst.x == 0 && dst.y == 0 &&
        dst.w == SCREEN_W && dst.h == SCREEN_H) {
        // The renderer's texture: the picture as it is, in one pass.
        const std::array<std::uint32_t, 256> palette = colours;
        auto* out = reinterpret_cast<std::uint32_t*>(frame);
        for (std::int32_t i = 0; i < VRAM_SIZE; ++i)
            out[i] = palette[indices[i]];
        return;
    }
    // The borders beside the picture are black; the picture covers the rest.
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(frame + y * pitch);
        if (y < dst.y || y >= dst.y + dst.h) {
            std::fill(out, out + width, 0u);
            continue;
        }
        std::fill(out, out + dst.x, 0u);
        std::fill(out + dst.x + dst.w, out + width, 0u);
    }
    DrawRows(indices, colours, frame, pitch, dst, scaling, nullptr);
}

std::vector<RowRun> RedrawPictureRows(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& colours,
                                      std::uint8_t* frame, int pitch, const PictureRect& dst, Scaling scaling,
                                      const std::array<bool, SCREEN_H>& changed)
{
    return DrawRows(indices, colours, frame, pitch, dst, scaling, &changed);
}

} // namespace kv
