// The window host's picture against a plain reference: every pixel of the
// frame is the colour of the source pixel nearest-neighbour scaling picks
// (column x * 320 / w, row y * 200 / h of the picture), black outside the
// picture, and the bytes past each row's width left alone.

#include <gtest/gtest.h>

#include <cstring>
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
