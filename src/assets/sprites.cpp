/*
 * Unpacks the sprite file into the banks in g.s.sprites, g.skull and g.ball, and copies rectangles
 * of pixels to the screen. LoadSprites must run before drawship or drawexplframe, which read their
 * banks directly; drawbitmap takes its pixels from the caller and drawbox needs none. The drawing
 * functions write zero pixels too, so a picture replaces whatever its rectangle covered.
 */
#include "assets/sprites.h"

namespace kv {

namespace {

constexpr int EXPL_PIXELS = EXPL_W * EXPL_H;

// The banks hold what the file gives them (the ship's bank has room for 529
// entries a frame, of which the file fills 22 x 23).
static_assert(sizeof(SpriteBanks::shot) == SHOT_W * SHOT_H);
static_assert(sizeof(SpriteBanks::bomb_bmp) == BOMB_W * BOMB_H);
static_assert(sizeof(SpriteBanks::extr_ship) == XSHIP_SIZE * XSHIP_SIZE);
static_assert(sizeof(SpriteBanks::extr_shot) == XSHOT_SIZE * XSHOT_SIZE);
static_assert(sizeof(SpriteBanks::sm_ship) == SMSHIP_W * SMSHIP_H);
// Here tuple_size counts pixels, as each element holds that pixel's value in every frame. For the
// 16-bit skull and ball it counts codes, where sizeof would count bytes.
static_assert(std::tuple_size_v<decltype(SpriteBanks::explmaps)> == EXPL_PIXELS);
static_assert(std::tuple_size_v<decltype(SpriteBanks::ship)> >= SHIP_W * SHIP_H);
static_assert(std::tuple_size_v<decltype(Game::skull)> == SKULL_W * SKULL_H);
static_assert(std::tuple_size_v<decltype(Game::ball)> == BALL_SIZE * BALL_SIZE);
static_assert(ShipState{}.shipx == SHIP_START_X, "a new game's ship starts where a level puts it");

// Fills a bank of bytes, or of little-endian 16-bit codes, from `at` on.
template <std::size_t N>
void ReadBank(DataReader& in, std::size_t at, std::array<u8, N>& bank)
{
    // Setting the position here makes each call independent of the one before; the bank's own size
    // decides how many bytes are read.
    in.at = at;
    for (u8& p : bank)
        p = in.byte();
}
template <std::size_t N>
void ReadBank(DataReader& in, std::size_t at, std::array<i16, N>& bank)
{
    in.at = at;
    for (i16& v : bank)
        v = in.word();
}

} // namespace

void LoadSprites(Game& g)
{
    SpriteBanks& sprites = g.s.sprites;
    DataReader in{g.data.sprites};
    // Explosion: frame, then row, then column; frame 11 is all 0.
    in.at = EXPL_AT;
    // The file runs frame by frame but the bank is indexed by pixel first, so byte 256, the first
    // of frame 1, goes to explmaps[0][1].
    for (int frame = 0; frame < EXPL_FRAMES_IN_FILE; ++frame)
        for (int p = 0; p < EXPL_PIXELS; ++p)
            sprites.explmaps[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    for (auto& pixel : sprites.explmaps)
        pixel[11] = 0;
    // Ship: frame, then rows of columns.
    in.at = SHIP_AT;
    // Frame 1 begins 506 bytes (23 x 22) into the ship's block. Bank entries from 506 on are not
    // written.
    for (int frame = 0; frame < SHIP_FRAMES; ++frame)
        for (int p = 0; p < SHIP_W * SHIP_H; ++p)
            sprites.ship[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)] = in.byte();
    ReadBank(in, SHOT_AT, sprites.shot);
    // Bomb: every nonzero byte two higher, modulo 256; 0 stays 0.
    ReadBank(in, BOMB_AT, sprites.bomb_bmp);
    // The bank was refilled just above, so loading twice does not add the two twice.
    for (u8& p : sprites.bomb_bmp)
        if (p != 0)
            p = static_cast<u8>(p + 2);
    ReadBank(in, XSHIP_AT, sprites.extr_ship);
    ReadBank(in, XSHOT_AT, sprites.extr_shot);
    ReadBank(in, SKULL_AT, g.skull);
    ReadBank(in, BALL_AT, g.ball);
    ReadBank(in, SMSHIP_AT, sprites.sm_ship);
}

void drawship(Game& g, int frame, i16 x, i16 y)
{
    // Pixel r * 23 + c is looked up first, then the frame, which must be 0 or 1.
    for (int r = 0; r < SHIP_H; ++r)
        for (int c = 0; c < SHIP_W; ++c)
            g.m.put((y + r) * SCREEN_W + x + c,
                    g.s.sprites.ship[static_cast<std::size_t>(r * SHIP_W + c)][static_cast<std::size_t>(frame)]);
}

void drawexplframe(Game& g, int frame, i16 x, i16 y)
{
    for (int r = 0; r < EXPL_H; ++r)
        for (int c = 0; c < EXPL_W; ++c)
            g.m.put((y + r) * SCREEN_W + x + c,
                    g.s.sprites.explmaps[static_cast<std::size_t>(r * EXPL_W + c)][static_cast<std::size_t>(frame)]);
}

// The caller's array must hold at least w * h bytes, with no padding between rows: in the 21-wide
// shot, row 2, column 5 is byte 47.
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
