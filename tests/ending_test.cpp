// The ending of a won game: the picture under its own palette, the closing
// message, the waits, the main palette again and the initials entry.

#include "driver/ending.h"
#include "fortress_fixture.h"

namespace {

using kvtest::Rig;
using kvtest::WITHIN_AN_HOUR;

using Dac = std::array<std::array<std::uint8_t, 3>, 256>;

// The palette as data//kv2.pal gives it on screen: 8-bit components / 4.
Dac EndingPalette(const kv::Game& g)
{
    Dac dac{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            dac[i][c] = static_cast<std::uint8_t>(g.data.kv2[i * 3 + c] / 4);
    dac[200] = {20, 20, 40};
    dac[201] = {25, 25, 50};
    dac[202] = {30, 30, 60};
    return dac;
}

// The palette of data\kv1.pal: the low bytes of its little-endian words.
Dac MainPalette(const kv::Game& g)
{
    Dac dac{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            dac[i][c] = g.data.kv1[i * 6 + c * 2];
    return dac;
}

// What the ending showed, caught as it ran.
struct Watch {
    std::array<std::uint8_t, kv::VRAM_SIZE> picture{}; // once the picture is shown
    std::array<std::uint8_t, kv::VRAM_SIZE> message{}; // during the long wait after the message
    bool pictureSeen = false, messageSeen = false, promptSeen = false;
    std::int64_t waitBeforeMessage = 0; // the wait after the picture appeared
    std::int64_t waitAfterMessage = 0;
    std::int64_t mainPaletteAt = -1;
    bool typed = false;
};

// Runs the ending for `score`, typing "kvx" once the initials entry shows.
Watch RunEnding(Rig& rig, kv::i32 score)
{
    kv::Game& g = *rig.g;
    g.s.progress.score = score;
    g.s.run.CLEARED = 1;
    g.s.run.slutt = 1;
    g.m.clear(0, kv::VRAM_SIZE, 17); // the last frame of the door walls
    Watch w;
    const Dac ending = EndingPalette(g), main = MainPalette(g);
    std::int64_t lastWait = g.m.nowUs();
    rig.host.afterWait = [&] {
        std::int64_t now = g.m.nowUs();
        if (!w.pictureSeen && g.m.dac == ending) {
            w.pictureSeen = true;
            w.picture = g.m.vram;
            w.waitBeforeMessage = now - lastWait;
        }
        if (w.pictureSeen && !w.messageSeen && g.s.run.CLEARED == 0) {
            w.messageSeen = true;
            w.message = g.m.vram;
            w.waitAfterMessage = now - lastWait;
        }
        if (w.messageSeen && w.mainPaletteAt < 0 && g.m.dac == main)
            w.mainPaletteAt = now;
        if (w.mainPaletteAt >= 0 && !w.typed && now >= w.mainPaletteAt + 200'000) {
            w.typed = true;
            w.promptSeen = kvtest::ShowsText(g.m, 8, 10, "YOU'VE GOT A NEW HIGHSCORE!") &&
                           kvtest::ShowsText(g.m, 11, 11, "ENTER YOUR INITIALS:");
            for (char c : {'K', 'V', 'X'})
                kvtest::Press(g.m, *kv::scan::forChar(c));
        }
        lastWait = now;
    };
    kv::Ending(g);
    rig.host.afterWait = nullptr;
    return w;
}

// How many pixels of rows y0..y1 have colour c.
int Count(const std::array<std::uint8_t, kv::VRAM_SIZE>& screen, int y0, int y1, std::uint8_t c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            n += screen[static_cast<std::size_t>(y * kv::SCREEN_W + x)] == c;
    return n;
}

TEST(Ending, PictureMessageWaitsAndInitials)
{
    Rig rig({}, WITHIN_AN_HOUR);
    kv::Game& g = *rig.g;
    Watch w = RunEnding(rig, 5000);

    // The picture on a black screen, under the ending's palette, 1 s before the message.
    ASSERT_TRUE(w.pictureSeen);
    for (int y = 0; y < kv::SCREEN_H; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x) {
            bool inside = x >= 95 && x <= 225 && y >= 47 && y <= 152;
            std::uint8_t want = inside ? g.data.scenes[static_cast<std::size_t>(128000 + (y - 47) * 131 + x - 95)] : 0;
            ASSERT_EQ(w.picture[static_cast<std::size_t>(y * kv::SCREEN_W + x)], want) << x << ", " << y;
        }
    EXPECT_EQ(w.waitBeforeMessage, 1'000'000);

    // The closing message stays 9 s in its three colours: the emphasised
    // words of lines 2 and 3 in 201 and 202.
    ASSERT_TRUE(w.messageSeen);
    EXPECT_EQ(w.waitAfterMessage, 9'000'000);
    EXPECT_GT(Count(w.message, 10, 18, 200), 0);
    EXPECT_GT(Count(w.message, 10, 18, 201), 0);
    EXPECT_EQ(Count(w.message, 10, 18, 202), 0);
    EXPECT_GT(Count(w.message, 35, 43, 202), 0);
    EXPECT_GT(Count(w.message, 50, 58, 202), 0);

    // Then the main palette and the initials entry.
    EXPECT_TRUE(w.typed);
    EXPECT_TRUE(w.promptSeen);
    bool entered = false;
    for (const kv::HSEntry* e : g.HSLIST.Entries())
        entered |= e->sc == 5000 && std::string(e->init.data()) == "KVX";
    EXPECT_TRUE(entered);

    // It ends on a black screen under a black palette, the game no longer won.
    EXPECT_EQ(g.s.run.CLEARED, 0);
    EXPECT_EQ(Count(g.m.vram, 0, kv::SCREEN_H - 1, 0), kv::VRAM_SIZE);
    for (const auto& entry : g.m.dac)
        ASSERT_EQ(entry, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(Ending, AScoreOffTheTableAsksForNoInitials)
{
    Rig rig({}, WITHIN_AN_HOUR);
    kv::Game& g = *rig.g;
    Watch w = RunEnding(rig, 2000); // the lowest score of the table does not beat it
    EXPECT_TRUE(w.messageSeen);
    EXPECT_FALSE(w.promptSeen);
    int entries = 0;
    for (const kv::HSEntry* e : g.HSLIST.Entries())
        entries += std::string(e->init.data()) == "KVX";
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(g.s.run.CLEARED, 0);
    for (const auto& entry : g.m.dac)
        ASSERT_EQ(entry, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

} // namespace
