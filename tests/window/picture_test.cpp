// The window host's picture against a plain reference: every pixel of the
// frame is the colour of the source pixel nearest-neighbour scaling picks
// (column x * 320 / w, row y * 200 / h of the picture), black outside the
// picture, and the bytes past each row's width left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/sdl/picture.h"

namespace {

struct FrameCase {
    int width, height, pitch;
    kv::PictureRect dst;
};

std::uint32_t Reference(const std::vector<std::uint8_t>& indices, const std::array<std::uint32_t, 256>& colours,
                        const kv::PictureRect& dst, int x, int y)
{
    if (x < dst.x || x >= dst.x + dst.w || y < dst.y || y >= dst.y + dst.h)
        return 0;
    int sx = (x - dst.x) * kv::SCREEN_W / dst.w;
    int sy = (y - dst.y) * kv::SCREEN_H / dst.h;
    return colours[indices[static_cast<std::size_t>(sy * kv::SCREEN_W + sx)]];
}

TEST(WindowPicture, MatchesPlainNearestNeighbourScaling)
{
    // A fixed frame using every index and a palette of distinct colours.
    std::vector<std::uint8_t> indices(kv::VRAM_SIZE);
    for (int y = 0; y < kv::SCREEN_H; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            indices[static_cast<std::size_t>(y * kv::SCREEN_W + x)] = static_cast<std::uint8_t>(x * 7 + y * 13 + x * y);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u + 0x400000u);

    const FrameCase cases[] = {
        {320, 200, 1280, {0, 0, 320, 200}},        // the renderer's texture
        {960, 720, 3840, {0, 0, 960, 720}},        // the default window, 4:3
        {960, 600, 3840, {0, 0, 960, 600}},        // square pixels
        {1920, 1080, 7680, {240, 0, 1440, 1080}},  // fullscreen, black at the sides
        {1280, 1024, 5120 + 64, {0, 32, 1280, 960}}, // black above and below, rows padded
        {1001, 577, 4004 + 12, {116, 0, 769, 577}}, // a resized window: runs of 2 and 3
        {200, 150, 800, {0, 0, 200, 150}},         // smaller than the screen: columns skipped
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        constexpr std::uint8_t UNTOUCHED = 0xAB;
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(c.pitch) * c.height, UNTOUCHED);
        kv::DrawPicture(indices.data(), colours, frame.data(), c.pitch, c.width, c.height, c.dst);
        int wrong = 0, padding = 0;
        for (int y = 0; y < c.height; ++y) {
            const std::uint8_t* row = frame.data() + static_cast<std::size_t>(y) * c.pitch;
            for (int x = 0; x < c.width; ++x) {
                std::uint32_t got = 0;
                std::memcpy(&got, row + x * 4, 4);
                wrong += got != Reference(indices, colours, c.dst, x, y);
            }
            for (int b = c.width * 4; b < c.pitch; ++b)
                padding += row[b] != UNTOUCHED;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(padding, 0);
    }
}

} // namespace

namespace {

// A frame whose neighbouring pixels differ, with a palette whose channels
// differ from index to index.
struct Source {
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(kv::VRAM_SIZE);
    std::array<std::uint32_t, 256> colours{};
    Source()
    {
        for (int y = 0; y < kv::SCREEN_H; ++y)
            for (int x = 0; x < kv::SCREEN_W; ++x)
                indices[static_cast<std::size_t>(y * kv::SCREEN_W + x)] = static_cast<std::uint8_t>(x * 37 + y * 91);
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 73 % 256) << 16 | (i * 151 % 256) << 8 | i);
    }
    std::uint32_t at(int x, int y) const
    {
        return colours[indices[static_cast<std::size_t>(y * kv::SCREEN_W + x)]];
    }
};

// One axis of the smooth fit of the picture scaled up k times, worked out
// as the well-known sharp-bilinear filter does it: within the middle of a
// source pixel its own colour, towards its edges a blend with the next
// pixel over the width of one output pixel.
struct Tap {
    int first;
    double weight;
};
Tap SharpTap(int i, int out, int source)
{
    int k = std::max(out / source, 1);
    double texel = (i + 0.5) * source / out;
    double floored = std::floor(texel);
    double centre = texel - floored - 0.5;
    double region = 0.5 - 0.5 / k;
    double f = (centre - std::clamp(centre, -region, region)) * k + 0.5;
    double p = floored + f - 0.5;
    int first = static_cast<int>(std::floor(p));
    double weight = p - first;
    if (first < 0)
        return {0, 0};
    if (first >= source - 1)
        return {source - 1, 0};
    return {first, weight};
}

std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

struct ModeCase {
    kv::Scaling scaling;
    bool aspect;
    int width, height;
    kv::PictureRect fit;
};

TEST(WindowPicture, EachScalingModeAgainstItsReferenceAt1920x1080And1280x1024)
{
    using kv::Scaling;
    const ModeCase cases[] = {
        {Scaling::Sharp, true, 1920, 1080, {240, 0, 1440, 1080}},
        {Scaling::Sharp, true, 1280, 1024, {0, 32, 1280, 960}},
        {Scaling::Sharp, false, 1920, 1080, {96, 0, 1728, 1080}},
        // Whole multiples: 4 x 5 pixels for each, as near 4:3 as they go.
        {Scaling::Integer, true, 1920, 1080, {320, 40, 1280, 1000}},
        {Scaling::Integer, true, 1280, 1024, {0, 12, 1280, 1000}},
        {Scaling::Integer, false, 1920, 1080, {160, 40, 1600, 1000}},
        {Scaling::Nearest, true, 1920, 1080, {240, 0, 1440, 1080}},
        {Scaling::Nearest, true, 1280, 1024, {0, 32, 1280, 960}},
    };
    Source src;
    for (const ModeCase& c : cases) {
        std::string name = std::string(kv::ScalingName(c.scaling)) + (c.aspect ? " 4:3 " : " square ") +
                           std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        kv::PictureRect fit = kv::PictureFit(c.scaling, c.aspect, c.width, c.height);
        EXPECT_EQ(std::vector<int>({fit.x, fit.y, fit.w, fit.h}),
                  std::vector<int>({c.fit.x, c.fit.y, c.fit.w, c.fit.h}));
        std::vector<std::uint32_t> frame(static_cast<std::size_t>(c.width) * c.height, 0x12345678u);
        kv::DrawPicture(src.indices.data(), src.colours, reinterpret_cast<std::uint8_t*>(frame.data()),
                        c.width * 4, c.width, c.height, fit, c.scaling);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                std::uint32_t got = frame[static_cast<std::size_t>(y) * c.width + x];
                int px = x - fit.x, py = y - fit.y;
                if (px < 0 || px >= fit.w || py < 0 || py >= fit.h) {
                    wrong += got != 0;
                    continue;
                }
                if (c.scaling != Scaling::Sharp) {
                    // Nearest neighbour; for whole multiples each source
                    // pixel is a block of exactly that many pixels.
                    wrong += got != src.at(px * kv::SCREEN_W / fit.w, py * kv::SCREEN_H / fit.h);
                    continue;
                }
                Tap across = SharpTap(px, fit.w, kv::SCREEN_W), down = SharpTap(py, fit.h, kv::SCREEN_H);
                int x1 = std::min(across.first + 1, kv::SCREEN_W - 1), y1 = std::min(down.first + 1, kv::SCREEN_H - 1);
                for (int shift : {0, 8, 16}) {
                    auto mix = [&](int sy) {
                        return Channel(src.at(across.first, sy), shift) * (1 - across.weight) +
                               Channel(src.at(x1, sy), shift) * across.weight;
                    };
                    double want = mix(down.first) * (1 - down.weight) + mix(y1) * down.weight;
                    if (std::abs(static_cast<double>(Channel(got, shift)) - want) > 2.0) {
                        ++wrong;
                        break;
                    }
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
