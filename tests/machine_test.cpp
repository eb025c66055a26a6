// The emulated PC: video memory, palette, text cells, keyboard, clock,
// random source and file names.

#include "rig.h"

#include "display/pacing.h"
#include "display/video.h"
#include "machine/cellfont.h"
#include "machine/dosfile.h"

namespace {

using kvtest::Rig;
using kvtest::TempDir;

TEST(Machine, OffsetRuleDropsWritesOutsideAndReadsThemAsZero)
{
    // Rig supplies the emulated machine for these tests, and each test builds its own, so no
    // pixel, key or clock time carries over.
    Rig rig;
    kv::Machine& m = rig.m;
    // The screen is 320 by 200, offsets 0 to 63999, so -1 and 64000 are the nearest offsets
    // outside it on either side.
    m.put(-1, 7);
    m.put(64000, 7);
    EXPECT_EQ(m.get(-1), 0);
    EXPECT_EQ(m.get(64000), 0);
    // An x past the right edge lands on the next row.
    m.put(320, 0, 9);
    EXPECT_EQ(m.get(0, 1), 9);
    // 63999 is 199 * 320 + 319, the last pixel, so the upper bound must not cut off one offset too
    // many.
    m.put(63999, 5);
    EXPECT_EQ(m.get(319, 199), 5);
    // Only the writes to offsets 320 and 63999 may have landed. The count over the whole array
    // would also catch a dropped write that was wrapped or clamped to some other place.
    std::size_t set = static_cast<std::size_t>(std::count_if(m.vram.begin(), m.vram.end(), [](std::uint8_t v) { return v != 0; }));
    EXPECT_EQ(set, 2u);
}

TEST(Machine, PaletteLatchesLowBitsAndBlackoutKeepsThePaletteCopy)
{
    Rig rig;
    // Both the index and the red value carry a bit above the low byte: 259 must select entry 3,
    // and 0x13F must be stored as 63.
    kv::setpalcol(rig.m, 256 + 3, 0x100 + 63, 1, 2);
    EXPECT_EQ(rig.m.dac[3], (std::array<std::uint8_t, 3>{63, 1, 2}));
    kv::setpal(*rig.g);
    // Taken after setpal, so a later difference could only come from blackout. The copy has to
    // survive because the colours can then be sent to the dac again.
    auto pal = rig.g->_pal;
    kv::blackout(rig.m);
    for (const auto& entry : rig.m.dac)
        EXPECT_EQ(entry, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(rig.g->_pal, pal);
}

TEST(Machine, EndPaletteFillsTheLowBytesOfThePaletteCopy)
{
    Rig rig;
    // The high byte 0x12 is a marker that must survive. Entry 5 begins at byte 15 of kv2 (5 * 3),
    // so a file byte of 0x2A there would give 0x122A.
    rig.g->_pal[5] = {0x1234, 0, 0};
    kv::readendpal(*rig.g);
    EXPECT_EQ(rig.g->_pal[5][0], 0x1200 | rig.g->data.kv2[15]);
}

TEST(Machine, TextReplacesWholeCells)
{
    Rig rig;
    kv::Machine& m = rig.m;
    // Colour 77 is neither ink nor paper, so a pixel the text did not write can be told from one
    // it set to 0.
    m.clear(0, kv::VRAM_SIZE, 77);
    m.gotoxy(12, 25);
    m.cprint(-42);
    // Columns 12..14 of row 25 are cells x 88..111, y 192..199: no 77 left there.
    for (int y = 192; y < 200; ++y)
        for (int x = 88; x < 112; ++x)
            EXPECT_NE(m.get(x, y), 77);
    // x 87 and 112 lie just outside the three cells, so the text must not spill to either side.
    EXPECT_EQ(m.get(87, 195), 77);
    EXPECT_EQ(m.get(112, 195), 77);
    // A space blanks its cell.
    m.gotoxy(12, 25);
    m.cputs(" ");
    for (int y = 192; y < 200; ++y)
        for (int x = 88; x < 96; ++x)
            EXPECT_EQ(m.get(x, y), 0);
}

TEST(Machine, EveryByteHasAGlyphAndPrintablesHaveInk)
{
    // Every byte draws its own cell in place, ink and paper, and nothing
    // past it: the second cell of the top row, on a screen of colour 77.
    Rig rig;
    kv::Machine& m = rig.m;
    for (int ch = 0; ch < 256; ++ch) {
        // Refilled for each byte, or the glyph drawn before would hide pixels that this one fails
        // to write.
        m.clear(0, kv::VRAM_SIZE, 77);
        m.gotoxy(2, 1);
        m.cputc(static_cast<std::uint8_t>(ch));
        int ink = 0;
        // The area takes in the cell itself, its neighbours to the left and right, and the row of
        // cells below.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                const std::uint8_t v = m.get(x, y);
                const bool in_cell = x >= 8 && x < 16 && y < 8;
                if (!in_cell) {
                    EXPECT_EQ(v, 77) << "byte " << ch << " reached " << x << "," << y;
                    continue;
                }
                // The high bit of a glyph row is its leftmost pixel: x 8 tests 0x80 and x 15 tests
                // 0x01.
                const bool set = (kv::cellfont[static_cast<std::size_t>(ch)][static_cast<std::size_t>(y)] & (0x80 >> (x - 8))) != 0;
                EXPECT_EQ(v, set ? kv::TEXT_COLOUR : 0) << "byte " << ch << " at " << x - 8 << "," << y;
                ink += v == kv::TEXT_COLOUR;
            }
        // Space is left out because it has no ink. Bytes outside 33 to 126 may be blank too.
        if (ch > 32 && ch < 127) {
            EXPECT_GT(ink, 0) << "printable byte " << ch << " has no ink";
        }
    }
}

TEST(Machine, RandomIsSplitMix64WithOurBoundedDraw)
{
    kv::Random r(0);
    // The published first output of SplitMix64 for seed 0. It pins the generator itself, which the
    // comparison of two equal generators below could not do.
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull);
    kv::Random a(12345);
    // Same seed as a, so b shows the raw value behind each draw. The two stay in step only if a
    // draw takes exactly one value from the generator.
    kv::Random b(12345);
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t z = b.next();
        // The upper 32 bits are scaled to the range instead of taking a remainder: an upper half
        // of 0x80000000 gives 152, and the largest gives 304.
        EXPECT_EQ(a.draw(305), static_cast<std::int16_t>(((z >> 32) * 305) >> 32));
    }
    kv::Random c(7);
    for (int i = 0; i < 1000; ++i) {
        std::int16_t v = c.draw(3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
}

TEST(Machine, KeyboardByteQueueAndHoldingOffInput)
{
    Rig rig;
    kv::Machine& m = rig.m;
    m.keyDown(kv::scan::SPACE, ' ');
    // Reading the port leaves the queued character alone, so kbhit and getch still find it
    // afterwards.
    EXPECT_EQ(m.port60(), kv::scan::SPACE);
    EXPECT_TRUE(m.kbhit());
    EXPECT_EQ(m.getch(), ' ');
    m.keyUp(kv::scan::SPACE);
    EXPECT_EQ(m.port60(), kv::scan::SPACE | 0x80);

    // Held off: nothing queued, play does not see the key, the raw port does.
    m.holdInput(true);
    m.keyDown(kv::scan::SPACE, ' ');
    EXPECT_FALSE(m.kbhit());
    EXPECT_EQ(m.rawPort60(), kv::scan::SPACE);
    // Play still sees the release from before the hold, not the press made during it.
    EXPECT_EQ(m.port60(), kv::scan::SPACE | 0x80);
    m.holdInput(false);
    // Still held after the screen: its repeats do not fire until it is let go.
    m.keyDown(kv::scan::SPACE, ' ');
    EXPECT_EQ(m.port60(), kv::scan::SPACE | 0x80);
    // Only this release ends the suppression, so the next press counts as a new one.
    m.keyUp(kv::scan::SPACE);
    m.keyDown(kv::scan::SPACE, ' ');
    EXPECT_EQ(m.port60(), kv::scan::SPACE);
}

TEST(Machine, PollsCostHalfAMillisecondAndDelaysTheirTime)
{
    Rig rig;
    kv::Machine& m = rig.m;
    std::int64_t t0 = m.nowUs();
    m.kbhit();
    m.port60();
    // Two polls at 500 microseconds each. The clock moves only by such charges, which is why exact
    // equality can be tested.
    EXPECT_EQ(m.nowUs() - t0, 1000);
    m.delay(25);
    EXPECT_EQ(m.nowUs() - t0, 26000);
}

TEST(Machine, RetraceReturnsJustAfterTheNext70HzTick)
{
    Rig rig;
    kv::Machine& m = rig.m;
    m.waitRetrace();
    std::int64_t tick = m.nowUs();
    // The time is the first whole microsecond at or after a tick. The tick at 14285.71 is reported
    // as 14286, and 14286 * 70 leaves 20, which is below 70.
    EXPECT_EQ(tick * 70 % 1'000'000 < 70, true);
    m.waitRetrace();
    // Rounding to whole microseconds makes the gap 14285 or 14286, hence the tolerance of 1.
    EXPECT_NEAR(static_cast<double>(m.nowUs() - tick), 1e6 / 70, 1.0);
}

TEST(Pacing, SetspeedSteps)
{
    struct Case { std::int16_t mhz, s1, s2, s3, s4; };
    // Below 40 there is one fixed row. From 40 up the rows fit mhz / 10, mhz / 20 and mhz / 4,
    // with s4 as mhz / 7.5 rounded to the nearest: 80 gives 10.67 and so 11.
    for (Case c : {Case{20, 2, 1, 5, 2}, Case{33, 2, 1, 5, 2}, Case{39, 2, 1, 5, 2},
                   Case{40, 4, 2, 10, 5}, Case{60, 6, 3, 15, 8}, Case{80, 8, 4, 20, 11},
                   Case{100, 10, 5, 25, 13}, Case{200, 20, 10, 50, 27}}) {
        std::int16_t s1, s2, s3, s4;
        kv::setspeed(c.mhz, s1, s2, s3, s4);
        EXPECT_EQ(s1, c.s1) << c.mhz;
        EXPECT_EQ(s2, c.s2) << c.mhz;
        EXPECT_EQ(s3, c.s3) << c.mhz;
        EXPECT_EQ(s4, c.s4) << c.mhz;
    }
}

TEST(Pacing, AFrameLastsItsBasePeriodPlusWaitFromItsStart)
{
    Rig rig;
    kv::Machine& m = rig.m;
    m.beginFrame();
    std::int64_t start = m.nowUs();
    m.port60();
    m.kbhit();
    m.kbhit(); // the frame's own polls are absorbed
    kv::FrameWait(m, 2);
    // The three polls used 1500 of the 8000 microseconds, so FrameWait adds only the other 6500.
    EXPECT_EQ(m.nowUs() - start, 8000);
    // A frame whose work took longer than its period does not wait.
    m.beginFrame();
    m.delay(50);
    std::int64_t late = m.nowUs();
    kv::FrameWait(m, 2);
    EXPECT_EQ(m.nowUs(), late);
}

TEST(DosFile, NamesMapToDataFilesInAnyCase)
{
    EXPECT_EQ(kv::DosToPath("data\\sprites.dat"), std::filesystem::path("data/sprites.dat"));
    EXPECT_EQ(kv::DosToPath("data//scenes.dat"), std::filesystem::path("data/scenes.dat"));
    TempDir dir;
    std::filesystem::create_directories(dir / "DATA");
    kvtest::WriteBytes(dir / "DATA" / "SPRITES.DAT", {1});
    TempDir second;
    std::filesystem::create_directories(second / "data");
    kvtest::WriteBytes(second / "data" / "alfa.dat", {2});
    // Each file is in one root only, so the second lookup must go on past a root that lacks the
    // file.
    std::vector<std::filesystem::path> roots = {dir.path, second.path};
    EXPECT_EQ(kv::FindDosFile(roots, "data\\sprites.dat"), dir / "DATA" / "SPRITES.DAT");
    EXPECT_EQ(kv::FindDosFile(roots, "data//Alfa.dat"), second / "data" / "alfa.dat");
    EXPECT_FALSE(kv::FindDosFile(roots, "data\\scenes.dat"));
}

TEST(DataFiles, MissingOrShortFileIsNamed)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    kv::DataFiles files;
    auto error = kv::LoadDataFiles({dir / "data"}, files);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing data file sprites.dat"), std::string::npos);
    EXPECT_NE(error->find((dir / "data").string()), std::string::npos);

    for (const char* name : {"sprites.dat", "alfa.dat", "scenes.dat", "kv1.pal", "kv2.pal"})
        std::filesystem::copy_file(std::filesystem::path(KV_DATA_DIR) / name, dir / "data" / name);
    // The full set has to load first, so that the next error can only come from the shortened
    // file.
    EXPECT_FALSE(kv::LoadDataFiles({dir / "data"}, files));
    std::filesystem::resize_file(dir / "data" / "kv1.pal", 1535);
    error = kv::LoadDataFiles({dir / "data"}, files);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("kv1.pal"), std::string::npos);
    EXPECT_NE(error->find("1535"), std::string::npos);
}

} // namespace
