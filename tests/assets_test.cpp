// The loaders and drawing functions of the game's data (the sprite, letter
// and scene files, and the skull drawings), each rule shown on small
// hand-made data files rather than on the built art.

#include <functional>

#include "assets/scenes.h"
#include "balls/balls.h"
#include "fortress/skulls.h"
#include "rig.h"

namespace {

using kv::i16;
using kv::u8;
using kvtest::BlankData;
using kvtest::Over;
using kvtest::Rig;

// The parts of the sprite file, where the layout puts them; the first test
// shows these are the offsets the loader reads.
using kv::BALL_AT;
using kv::BOMB_AT;
using kv::EXPL_AT;
using kv::SHIP_AT;
using kv::SHOT_AT;
using kv::SKULL_AT;
using kv::SMSHIP_AT;
using kv::XSHIP_AT;
using kv::XSHOT_AT;

// Fills the whole screen with one colour, so that "unchanged" shows.
void Fill(kv::Machine& m, u8 colour)
{
    m.vram.fill(colour);
}

std::size_t Count(const kv::Machine& m, const std::function<bool(int x, int y, u8 v)>& pred)
{
    std::size_t n = 0;
    for (int y = 0; y < kv::SCREEN_H; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            n += pred(x, y, m.get(x, y)) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- sprites

// A byte for every offset of the sprite file, never 0, so each bank entry
// tells where in the file it came from.
u8 Marker(std::size_t offset)
{
    return static_cast<u8>(offset % 251 + 1);
}

TEST(SpriteFile, EveryPartLandsInItsBankInReadOrder)
{
    kv::DataFiles files = BlankData();
    for (std::size_t at = 0; at < files.sprites.size(); ++at)
        files.sprites[at] = Marker(at);
    Rig rig{Over(files)};
    const kv::GameState& s = rig.g->s;

    for (std::size_t frame = 0; frame < 11; ++frame)
        for (std::size_t p = 0; p < 256; ++p)
            ASSERT_EQ(s.sprites.explmaps[p][frame], Marker(EXPL_AT + frame * 256 + p)) << frame << " " << p;
    // 22 rows of 23 columns a frame: 506 bytes, not the bank's 529 entries.
    for (std::size_t frame = 0; frame < 2; ++frame) {
        for (std::size_t p = 0; p < 22 * 23; ++p)
            ASSERT_EQ(s.sprites.ship[p][frame], Marker(SHIP_AT + frame * 506 + p)) << frame << " " << p;
        for (std::size_t p = 22 * 23; p < 529; ++p)
            ASSERT_EQ(s.sprites.ship[p][frame], 0) << frame << " " << p;
    }
    for (std::size_t p = 0; p < 63; ++p)
        ASSERT_EQ(s.sprites.shot[p], Marker(SHOT_AT + p)) << p;
    for (std::size_t p = 0; p < 18; ++p)
        ASSERT_EQ(s.sprites.bomb_bmp[p], static_cast<u8>(Marker(BOMB_AT + p) + 2)) << p;
    for (std::size_t p = 0; p < 64; ++p)
        ASSERT_EQ(s.sprites.extr_ship[p], Marker(XSHIP_AT + p)) << p;
    for (std::size_t p = 0; p < 100; ++p)
        ASSERT_EQ(s.sprites.extr_shot[p], Marker(XSHOT_AT + p)) << p;
    // Signed 16-bit codes, little-endian.
    for (std::size_t p = 0; p < 650; ++p)
        ASSERT_EQ(rig.g->skull[p],
                  static_cast<i16>(Marker(SKULL_AT + 2 * p) | (Marker(SKULL_AT + 2 * p + 1) << 8))) << p;
    for (std::size_t p = 0; p < 196; ++p)
        ASSERT_EQ(rig.g->ball[p],
                  static_cast<i16>(Marker(BALL_AT + 2 * p) | (Marker(BALL_AT + 2 * p + 1) << 8))) << p;
    // The icon is the last part: its last byte is the file's last.
    for (std::size_t p = 0; p < 72; ++p)
        ASSERT_EQ(s.sprites.sm_ship[p], Marker(SMSHIP_AT + p)) << p;
    EXPECT_EQ(SMSHIP_AT + 72, kv::SPRITES_SIZE);
}

TEST(SpriteFile, SixteenBitCodesAreSignedLittleEndian)
{
    kv::DataFiles files = BlankData();
    auto put = [&](std::size_t at, u8 lo, u8 hi) { files.sprites[at] = lo; files.sprites[at + 1] = hi; };
    put(SKULL_AT, 0xFF, 0xFF);     // skull[0] = -1
    put(SKULL_AT + 2, 0x34, 0x12); // skull[1] = 0x1234
    put(BALL_AT, 0xC8, 0x00);      // ball[0] = 200
    put(BALL_AT + 2, 0xC8, 0xFF);  // ball[1] = -56
    Rig rig{Over(files)};
    EXPECT_EQ(rig.g->skull[0], -1);
    EXPECT_EQ(rig.g->skull[1], 0x1234);
    EXPECT_EQ(rig.g->ball[0], 200);
    EXPECT_EQ(rig.g->ball[1], -56);
}

TEST(SpriteFile, BombColoursAreTwoHigherExceptZero)
{
    struct Case { u8 file; u8 bank; };
    const Case cases[] = {{0, 0}, {254, 0}, {1, 3}, {255, 1}, {2, 4}, {253, 255}, {47, 49}};
    kv::DataFiles files = BlankData();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        files.sprites[BOMB_AT + i] = cases[i].file;
    Rig rig{Over(files)};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rig.g->s.sprites.bomb_bmp[i], cases[i].bank) << "file byte " << int(cases[i].file);
    // The bytes around the bomb are not touched by the rule.
    EXPECT_EQ(rig.g->s.sprites.shot[62], 0);
    EXPECT_EQ(rig.g->s.sprites.extr_ship[0], 0);
}

TEST(SpriteFile, ExplosionFrame11IsAllZeroAndErasesItsSquare)
{
    kv::DataFiles files = BlankData();
    for (std::size_t at = EXPL_AT; at < SHIP_AT; ++at)
        files.sprites[at] = 0xAB;
    Rig rig{Over(files)};
    // Frame 11 is not in the file: the loader clears it, whatever it held.
    for (auto& pixel : rig.g->s.sprites.explmaps)
        pixel[11] = 0xCD;
    kv::LoadSprites(*rig.g);
    for (std::size_t p = 0; p < 256; ++p) {
        ASSERT_EQ(rig.g->s.sprites.explmaps[p][10], 0xAB) << p;
        ASSERT_EQ(rig.g->s.sprites.explmaps[p][11], 0) << p;
    }
    kv::Machine& m = rig.m;
    Fill(m, 7);
    kv::drawexplframe(*rig.g, 10, 100, 50);
    EXPECT_EQ(Count(m, [](int, int, u8 v) { return v == 0xAB; }), 256u);
    kv::drawexplframe(*rig.g, 11, 100, 50);
    auto inSquare = [](int x, int y) { return x >= 100 && x <= 115 && y >= 50 && y <= 65; };
    EXPECT_EQ(Count(m, [&](int x, int y, u8 v) { return inSquare(x, y) && v == 0; }), 256u);
    EXPECT_EQ(Count(m, [&](int x, int y, u8 v) { return !inSquare(x, y) && v != 7; }), 0u);
}

// ------------------------------------------------------------ ball, skull

TEST(BallDrawing, CodesBecomePixels)
{
    // One cell of the ball carries the code; all others are transparent.
    constexpr int X = 50, Y = 60, R = 3, C = 10;
    constexpr u8 BG = 99;
    struct Case { i16 code; i16 col; int drawball; int hitball; int erased; };
    const Case cases[] = {
        {-1, 40, BG, BG, BG},   // transparent in all three
        {0, 40, 0, 0, 0},       // black in all three
        {200, 40, 16, 15, 0},   // 200 + 40 + 32 = 272 = 16 modulo 256
        {456, 40, 16, 15, 0},   // only the low 8 bits of the code count (456 = 256 + 200)
        {-56, 40, 16, 15, 0},   // -56 is 0xFFC8: low byte 200
        {256, 8, 40, 15, 0},    // low byte 0, yet not code 0: 0 + 8 + 32
        {1, 56, 89, 15, 0},     // ball_hit 56, the top band
        {7, 8, 47, 15, 0},
    };
    Rig rig;
    kv::Game& g = *rig.g;
    for (const Case& c : cases) {
        g.ball.fill(-1);
        g.ball[R * 14 + C] = c.code;
        for (int which = 0; which < 3; ++which) {
            Fill(rig.m, BG);
            if (which == 0)
                kv::drawball(g, X, Y, c.col);
            else if (which == 1)
                kv::drawhitball(g, X, Y);
            else
                kv::eraseball(g, X, Y);
            int want = which == 0 ? c.drawball : which == 1 ? c.hitball : c.erased;
            EXPECT_EQ(rig.m.get(X + C, Y + R), want) << "code " << c.code << " col " << c.col << " function " << which;
            EXPECT_EQ(Count(rig.m, [](int, int, u8 v) { return v != BG; }), want == BG ? 0u : 1u)
                << "code " << c.code << " function " << which;
        }
    }
}

TEST(BallDrawing, TheImageIs14By14FromItsTopLeftCorner)
{
    Rig rig;
    kv::Game& g = *rig.g;
    g.ball.fill(5);
    Fill(rig.m, 99);
    kv::drawball(g, 200, 100, 8);
    auto inside = [](int x, int y) { return x >= 200 && x <= 213 && y >= 100 && y <= 113; };
    EXPECT_EQ(Count(rig.m, [&](int x, int y, u8 v) { return inside(x, y) && v == 45; }), 196u);
    EXPECT_EQ(Count(rig.m, [&](int x, int y, u8 v) { return !inside(x, y) && v != 99; }), 0u);
}

TEST(SkullDrawing, MinusOneIsTransparentAndZeroIsBlack)
{
    // Cells at row 20, column 3 and at the last row and column (25, 24): a
    // swap of rows and columns, or of 25 and 26, shows at once.
    constexpr int X = 41, Y = 18;
    constexpr u8 BG = 99;
    struct Case { i16 code; i16 col; int drawskull; int silhouette; };
    const Case cases[] = {
        {-1, 74, BG, BG},
        {0, 74, 0, 0},
        {0x1234, 74, 0x34, 74},
        {-2, 4, 254, 4},
        {256, 74, 0, 74},       // low byte 0, yet not code 0
        {130, 0, 130, 0},       // drawskullsilhouette in colour 0 erases
        {130, 330, 130, 74},    // the low 8 bits of col (330 = 256 + 74)
    };
    Rig rig;
    kv::Game& g = *rig.g;
    for (const Case& c : cases)
        for (auto [r, col] : {std::pair{20, 3}, std::pair{25, 24}}) {
            g.skull.fill(-1);
            g.skull[static_cast<std::size_t>(r * 25 + col)] = c.code;
            for (int which = 0; which < 2; ++which) {
                Fill(rig.m, BG);
                if (which == 0)
                    kv::drawskull(g, X, Y);
                else
                    kv::drawskullsilhouette(g, X, Y, c.col);
                int want = which == 0 ? c.drawskull : c.silhouette;
                EXPECT_EQ(rig.m.get(X + col, Y + r), want) << "code " << c.code << " cell " << r << "," << col;
                EXPECT_EQ(Count(rig.m, [](int, int, u8 v) { return v != BG; }), want == BG ? 0u : 1u)
                    << "code " << c.code << " function " << which;
            }
        }
}

TEST(SkullDrawing, AMovedSkullOverwritesItsOldImageOnlyWhereNotTransparent)
{
    Rig rig;
    kv::Game& g = *rig.g;
    // A black top row (the margin), one coloured row, the rest transparent.
    g.skull.fill(-1);
    for (int c = 0; c < 25; ++c) {
        g.skull[static_cast<std::size_t>(c)] = 0;
        g.skull[static_cast<std::size_t>(25 + c)] = 60;
    }
    Fill(rig.m, 0);
    kv::drawskull(g, 113, 40);
    kv::drawskull(g, 113, 41); // one step down: the margin erases the old row
    for (int x = 113; x < 138; ++x) {
        EXPECT_EQ(rig.m.get(x, 40), 0);
        EXPECT_EQ(rig.m.get(x, 41), 0);
        EXPECT_EQ(rig.m.get(x, 42), 60);
    }
    EXPECT_EQ(Count(rig.m, [](int, int, u8 v) { return v != 0; }), 25u);
}

// ---------------------------------------------------------------- letters

// The letter tables in file record order, record 1 first.
std::vector<const kv::Letter*> RecordOrder(const kv::Letters& l)
{
    return {&l.G, &l.A, &l.M, &l.E, &l.O, &l.V, &l.R, &l.I, &l.N, &l.S, &l.T, &l.C,
            &l.D, &l.Y, &l.L, &l.H, &l.P, &l.Z, &l.W, &l.K, &l.B, &l.F, &l.U, &l.Z};
}

TEST(FontFile, EachRecordFillsItsTableAndRecord24ShapesZ)
{
    // Record n has one ink pixel, at index n - 1.
    kv::DataFiles files = BlankData();
    for (std::size_t n = 1; n <= 24; ++n)
        files.alfa[(n - 1) * 64 + (n - 1)] = 0x01;
    Rig rig{Over(files)};
    const kv::Letters& l = rig.g->letters;
    std::vector<const kv::Letter*> order = RecordOrder(l);
    for (std::size_t n = 1; n <= 24; ++n) {
        if (n == 18)
            continue; // overwritten by record 24
        kv::Letter want{};
        want[n - 1] = 1;
        EXPECT_EQ(*order[n - 1], want) << "record " << n;
    }
    kv::Letter z{};
    z[23] = 1;
    EXPECT_EQ(l.Z, z) << "Z must come from record 24, not record 18";
}

TEST(FontFile, AnyNonzeroByteIsInkAndOnlyZeroAndOneAreStored)
{
    kv::DataFiles files = BlankData();
    for (std::size_t i = 0; i < 64; ++i) {
        files.alfa[i] = 0x01;       // record 1, G
        files.alfa[64 + i] = 0xFF;  // record 2, A
        files.alfa[128 + i] = static_cast<u8>(i % 2 ? 0 : 0x80 + i); // record 3, M: every other byte
    }
    Rig rig{Over(files)};
    const kv::Letters& l = rig.g->letters;
    kv::Letter allInk;
    allInk.fill(1);
    EXPECT_EQ(l.G, allInk);
    EXPECT_EQ(l.A, allInk);
    EXPECT_EQ(l.G, l.A);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(l.M[i], i % 2 ? 0 : 1) << i;
}

TEST(FontFile, ReadletterReadsTheNext64BytesAndNeverPastTheEnd)
{
    std::vector<u8> bytes(100, 0);
    bytes[0] = 9;
    bytes[64 + 7] = 200;
    bytes[99] = 1;
    kv::FontFile inn{bytes};
    kv::Letter first{}, second{};
    EXPECT_EQ(&kv::readletter(inn, first), &inn);
    EXPECT_EQ(inn.at, 64u);
    kv::readletter(inn, second);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), 1), 1);
    EXPECT_EQ(second[7], 1);
    EXPECT_EQ(second[35], 1); // byte 99, the last one there is
    EXPECT_EQ(std::count(second.begin(), second.end(), 1), 2);
    kv::Letter third;
    third.fill(7);
    kv::readletter(inn, third); // wholly past the end: all background
    EXPECT_EQ(third, kv::Letter{});
}

// A letter with ink in its last row and last column and holes inside, so
// that the footprint reaches x + 8 and y + 8.
kv::Letter TestLetter()
{
    kv::Letter l{};
    for (int i = 0; i < 8; ++i) {
        l[static_cast<std::size_t>(i * 8 + i)] = 1;       // diagonal
        l[static_cast<std::size_t>(7 * 8 + i)] = 1;       // bottom row
        l[static_cast<std::size_t>(i * 8 + 7)] = i % 2;   // right column, every other row
    }
    l[2] = 1;
    return l;
}

// The screen a pass of `letter` at (x, y) in `col` gives.
void Pass(std::array<u8, kv::VRAM_SIZE>& screen, int x, int y, const kv::Letter& letter, u8 col)
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (letter[static_cast<std::size_t>(r * 8 + c)])
                screen[static_cast<std::size_t>((y + r) * 320 + x + c)] = col;
}

TEST(LetterDrawing, OnePassWritesInkOnlyAndColourZeroErasesExactlyTheInk)
{
    Rig rig;
    kv::Game& g = *rig.g;
    const kv::Letter letter = TestLetter();
    Fill(rig.m, 5);
    rig.m.put(20, 30, 6); // a pixel of the picture under a background cell
    kv::drawletter(g, 17, 28, letter, 300); // the low 8 bits: 44
    std::array<u8, kv::VRAM_SIZE> want;
    want.fill(5);
    want[30 * 320 + 20] = 6;
    Pass(want, 17, 28, letter, 44);
    EXPECT_TRUE(rig.m.vram == want);
    kv::drawletter(g, 17, 28, letter, 0);
    Pass(want, 17, 28, letter, 0);
    EXPECT_TRUE(rig.m.vram == want);
    EXPECT_EQ(rig.m.get(20, 30), 6);
}

TEST(LetterDrawing, TwoPassFootprintIs9By9)
{
    Rig rig;
    kv::Game& g = *rig.g;
    for (const kv::Letter& letter : {TestLetter(), [] { kv::Letter l; l.fill(1); return l; }()}) {
        Fill(rig.m, 5);
        kv::drawdoubleletter(g, 131, 80, letter);
        auto inside = [](int x, int y) { return x >= 131 && x <= 139 && y >= 80 && y <= 88; };
        EXPECT_EQ(Count(rig.m, [&](int x, int y, u8 v) { return !inside(x, y) && v != 5; }), 0u);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (letter[static_cast<std::size_t>(r * 8 + c)]) {
                    EXPECT_EQ(rig.m.get(132 + c, 81 + r), 80) << r << "," << c;
                }
        // The rest: the first pass where the second did not reach.
        std::array<u8, kv::VRAM_SIZE> want;
        want.fill(5);
        Pass(want, 131, 80, letter, 77);
        Pass(want, 132, 81, letter, 80);
        EXPECT_TRUE(rig.m.vram == want);
        // The full letter reaches both far edges of the footprint.
        EXPECT_NE(rig.m.get(139, 88), 5);
    }
}

TEST(LetterDrawing, EachVariantHasItsColoursAndItsWaitOnTheClock)
{
    struct Case {
        const char* name;
        std::function<void(kv::Game&, const kv::Letter&)> draw;
        int first;  // colour of the first pass
        int second; // colour of the second pass, -1 if there is none
        int waitMs;
    };
    const Case cases[] = {
        {"drawletter", [](kv::Game& g, const kv::Letter& l) { kv::drawletter(g, 40, 60, l, 33); }, 33, -1, 0},
        {"drawdoubleletter", [](kv::Game& g, const kv::Letter& l) { kv::drawdoubleletter(g, 40, 60, l); }, 77, 80, 0},
        {"drawdelayeddoubleletter", [](kv::Game& g, const kv::Letter& l) { kv::drawdelayeddoubleletter(g, 40, 60, l); }, 200, 201, 100},
        {"drawemphasisletter", [](kv::Game& g, const kv::Letter& l) { kv::drawemphasisletter(g, 40, 60, l); }, 201, 202, 200},
    };
    Rig rig;
    const kv::Letter letter = TestLetter();
    for (const Case& c : cases) {
        Fill(rig.m, 5);
        std::int64_t before = rig.m.nowUs();
        c.draw(*rig.g, letter);
        // One wait after the whole letter, on the virtual clock: exactly its length.
        EXPECT_EQ(rig.m.nowUs() - before, c.waitMs * 1000) << c.name;
        std::array<u8, kv::VRAM_SIZE> want;
        want.fill(5);
        Pass(want, 40, 60, letter, static_cast<u8>(c.first));
        if (c.second >= 0)
            Pass(want, 41, 61, letter, static_cast<u8>(c.second));
        EXPECT_TRUE(rig.m.vram == want) << c.name;
    }
}

// ---------------------------------------------------------------- pictures

// Hand-made pictures with zero bytes among them, each position telling
// which picture and which pixel it came from.
u8 Title(int x, int y) { return static_cast<u8>(x + 3 * y); }
u8 Fortress(int x, int y) { return static_cast<u8>(5 * x + y); }
u8 Ending(int c, int r) { return static_cast<u8>(c + 7 * r + 1); }

kv::DataFiles PictureData()
{
    kv::DataFiles files = BlankData();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            files.scenes[static_cast<std::size_t>(y * 320 + x)] = Title(x, y);
            files.scenes[static_cast<std::size_t>(64000 + y * 320 + x)] = Fortress(x, y);
        }
    for (int r = 0; r < 106; ++r)
        for (int c = 0; c < 131; ++c)
            files.scenes[static_cast<std::size_t>(128000 + r * 131 + c)] = Ending(c, r);
    return files;
}

constexpr u8 BG = 9; // what was on the screen before a picture is drawn

TEST(ScenePictures, TitleFirstDrawIsRows0To169WithZerosWritten)
{
    kv::DataFiles files = PictureData();
    Rig rig{Over(files)};
    Fill(rig.m, BG);
    kv::DrawTitlePicture(*rig.g);
    std::size_t zeros = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int want = y < 170 ? Title(x, y) : BG;
            ASSERT_EQ(rig.m.get(x, y), want) << x << "," << y;
            zeros += y < 170 && Title(x, y) == 0;
        }
    EXPECT_GT(zeros, 100u); // the fixture does have zero bytes, and they were written
}

TEST(ScenePictures, TitlePicturePageAgainIsRows60To169)
{
    kv::DataFiles files = PictureData();
    Rig rig{Over(files)};
    Fill(rig.m, BG);
    kv::DrawTitleLower(*rig.g);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int want = (y >= 60 && y < 170) ? Title(x, y) : BG;
            ASSERT_EQ(rig.m.get(x, y), want) << x << "," << y;
        }
}

TEST(ScenePictures, FortressPictureSkipsZeroBytes)
{
    kv::DataFiles files = PictureData();
    Rig rig{Over(files)};
    Fill(rig.m, BG);
    kv::DrawFortressPicture(*rig.g);
    std::size_t kept = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            u8 p = Fortress(x, y);
            ASSERT_EQ(rig.m.get(x, y), p != 0 ? p : BG) << x << "," << y;
            kept += p == 0;
        }
    EXPECT_GT(kept, 100u);
}

TEST(ScenePictures, EndingPictureIs131By106At95And47WithZerosWritten)
{
    kv::DataFiles files = PictureData();
    Rig rig{Over(files)};
    Fill(rig.m, BG);
    kv::DrawEndingPicture(*rig.g);
    std::size_t zeros = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= 95 && x <= 225 && y >= 47 && y <= 152;
            int want = inside ? Ending(x - 95, y - 47) : BG;
            ASSERT_EQ(rig.m.get(x, y), want) << x << "," << y;
            zeros += inside && want == 0;
        }
    EXPECT_GT(zeros, 10u);
    // The picture's rows are 131 bytes long: its 131st column is at x 225.
    EXPECT_EQ(rig.m.get(225, 47), Ending(130, 0));
    EXPECT_EQ(rig.m.get(95, 48), Ending(0, 1));
    EXPECT_EQ(rig.m.get(225, 152), Ending(130, 105));
    EXPECT_EQ(rig.m.get(226, 47), BG);
    EXPECT_EQ(rig.m.get(95, 153), BG);
}

// ------------------------------------------------------- short data files

TEST(ShortData, ReadsNeverGoPastWhatWasRead)
{
    // Nothing read at all: every bank, letter and picture byte is 0.
    kv::DataFiles empty;
    Rig rig{Over(empty)};
    kv::Game& g = *rig.g;
    for (const auto& pixel : g.s.sprites.explmaps)
        for (u8 v : pixel)
            ASSERT_EQ(v, 0);
    for (i16 v : g.skull)
        ASSERT_EQ(v, 0);
    for (i16 v : g.ball)
        ASSERT_EQ(v, 0);
    for (u8 v : g.s.sprites.sm_ship)
        ASSERT_EQ(v, 0);
    for (const kv::Letter* l : RecordOrder(g.letters))
        ASSERT_EQ(*l, kv::Letter{});
    Fill(rig.m, BG);
    kv::DrawFortressPicture(g);
    EXPECT_EQ(Count(rig.m, [](int, int, u8 v) { return v != BG; }), 0u);
    kv::DrawTitlePicture(g);
    kv::DrawEndingPicture(g);
    EXPECT_EQ(Count(rig.m, [](int, int y, u8 v) { return y < 170 && v != 0; }), 0u);
}

} // namespace
