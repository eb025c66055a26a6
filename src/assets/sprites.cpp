#include "assets/sprites.h"

namespace kv {

namespace {

constexpr int EXPL_FRAMES_IN_FILE = 11; // frame 11 is not in the file
constexpr int EXPL_PIXELS = 16 * 16;
constexpr int SHIP_W = 23;
constexpr int SHIP_H = 22;

} // namespace

void LoadSprites(Game& g)
{
    GameState& s = g.s;
    DataReader in{g.data.sprites};
    // Explosion: frame, then row, then column; frame 11 is all 0.
    for (int frame = 0; frame < EXPL_FRAMES_IN_FILE; ++frame)
        for (int p = 0; p < EXPL_PIXELS; ++p)
            s.explmaps[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    for (auto& pixel : s.explmaps)
        pixel[11] = 0;
    // Ship: frame, then 22 rows of 23 columns. The bank holds 529 entries a
    // frame, but only the first 506 (22 x 23) come from the file.
    for (int frame = 0; frame < 2; ++frame)
        for (int p = 0; p < SHIP_W * SHIP_H; ++p)
            s.ship[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    for (u8& p : s.shot)
        p = in.byte();
    // Bomb: every nonzero byte two higher, modulo 256; 0 stays 0.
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
    for (int r = 0; r < SHIP_H; ++r)
        for (int c = 0; c < SHIP_W; ++c)
            g.m.put((y + r) * SCREEN_W + x + c,
                    g.s.ship[static_cast<std::size_t>(r * SHIP_W + c)][static_cast<std::size_t>(frame)]);
}

void drawexplframe(Game& g, int frame, i16 x, i16 y)
{
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            g.m.put((y + r) * SCREEN_W + x + c,
                    g.s.explmaps[static_cast<std::size_t>(r * 16 + c)][static_cast<std::size_t>(frame)]);
}

void drawbitmap(Game& g, const u8* pixels, int w, int h, i16 x, i16 y)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            g.m.put((y + r) * SCREEN_W + x + c, pixels[r * w + c]);
}

void drawbox(Game& g, int x, int y, int w, int h, u8 colour)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            g.m.put((y + r) * SCREEN_W + x + c, colour);
}

} // namespace kv
