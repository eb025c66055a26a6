#include "assets/sprites.h"

namespace kv {

namespace {

// Reads the sprite file front to back.
struct SpriteReader {
    const std::vector<u8>& bytes;
    std::size_t at = 0;
    u8 byte() { return bytes[at++]; }
    i16 word()
    {
        u8 lo = byte();
        u8 hi = byte();
        return static_cast<i16>(lo | (hi << 8));
    }
};

} // namespace

void LoadSprites(Game& g)
{
    GameState& s = g.s;
    SpriteReader in{g.data.sprites};
    for (int frame = 0; frame < 11; ++frame)
        for (int p = 0; p < 256; ++p)
            s.explmaps[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    for (auto& pixel : s.explmaps)
        pixel[11] = 0;
    for (int frame = 0; frame < 2; ++frame)
        for (int p = 0; p < 22 * 23; ++p)
            s.ship[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    for (u8& p : s.shot)
        p = in.byte();
    for (u8& p : s.bomb_bmp) {
        p = in.byte();
        if (p != 0)
            p = static_cast<u8>(p + 2);
    }
    for (u8& p : s.extr_ship)
        p = in.byte();
    for (u8& p : s.extr_shot)
        p = in.byte();
    for (i16& v : g.skull)
        v = in.word();
    for (i16& v : g.ball)
        v = in.word();
    for (u8& p : s.sm_ship)
        p = in.byte();
}

void drawship(Game& g, int frame, i16 x, i16 y)
{
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 23; ++c)
            g.m.put((y + r) * SCREEN_W + x + c,
                    g.s.ship[static_cast<std::size_t>(r * 23 + c)][static_cast<std::size_t>(frame)]);
}

void drawbitmap(Game& g, const u8* pixels, int w, int h, i16 x, i16 y)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            g.m.put((y + r) * SCREEN_W + x + c, pixels[r * w + c]);
}

} // namespace kv
