// The title sequence: its two pages, the blinking caption, and the keys
// that start a game or quit.

#include "screens_probe.h"

#include "assets/scenes.h"
#include "driver/run.h"
#include "screens/hiscoreentry.h"
#include "screens/messages.h"
#include "screens/title.h"

namespace {

using kvtest::Differences;
using kvtest::GameRun;
using kvtest::ReadBytes;
using kvtest::Rig;
using kvtest::Screen;
using kvtest::Scripted;

// The attract loop starts after two retrace waits (the blackout's and the
// palette's); a pass is a 25 ms wait and one poll of the key queue.
constexpr std::int64_t LOOP_START_US = (2 * 1'000'000 + 69) / 70;
constexpr std::int64_t PASS_US = 25'000 + kv::POLL_COST_US;

std::int64_t PassEndUs(int pass)
{
    return LOOP_START_US + (pass + 1) * PASS_US;
}

// A script line pressing KEY during the wait of the given pass (from 0).
std::string PressDuring(int pass, const char* key)
{
    std::int64_t ms = (LOOP_START_US + pass * PASS_US + 10'000) / 1000;
    return "t" + std::to_string(ms) + " press " + key + "\n";
}

// The title screen as it should stand, stars aside.
Screen Expected(int page, bool caption)
{
    Rig e;
    kv::DrawTitlePicture(*e.g);
    kv::titletext(*e.g);
    e.m.clear(170 * 320, 30 * 320);
    if (page == 2) {
        e.m.clear(60 * 320, 110 * 320);
        kv::SkrivUt_HighScores(*e.g);
    }
    std::uint8_t colour = 80;
    if (caption)
        kv::InsertCoin(*e.g, colour);
    return e.m.vram;
}

TEST(Title, PicturePageAndTablePageTakeTurnsUnderTheBlinkingCaption)
{
    // The page changes at the end of pass 300 and of pass 601; the caption
    // changes on the passes with k = 0, 30, ..., 300 of every page.
    struct Case { int pass; int page; bool caption; };
    for (Case c : {Case{10, 1, true}, Case{40, 1, false}, Case{299, 1, false}, Case{300, 2, true},
                   Case{340, 2, true}, Case{365, 2, false}, Case{606, 1, true}}) {
        Rig rig(Scripted(PressDuring(c.pass, "ESC")));
        EXPECT_EQ(kv::TitleSequence(*rig.g), 27) << c.pass;
        EXPECT_EQ(rig.m.nowUs(), PassEndUs(c.pass)) << c.pass;
        EXPECT_EQ(rig.g->s.run.page, c.page) << c.pass;
        EXPECT_EQ(rig.g->s.run.key, 1) << c.pass << ": no game started";
        EXPECT_EQ(Differences(rig.m.vram, Expected(c.page, c.caption), 0, 199, true), 0) << c.pass;
        // Rows 0..59 are the title picture's on every page.
        Screen top{};
        std::copy_n(rig.g->data.scenes.begin(), 60 * 320, top.begin());
        EXPECT_EQ(Differences(rig.m.vram, top, 0, 59, true), 0) << c.pass;
    }
}

TEST(Title, TheKeyHelpStandsAtItsCellsWithThePickupsBesideTheirLabels)
{
    Rig rig;
    kvtest::FillPattern(rig.m);
    // Bitmaps with black bytes among their colours: every byte is copied.
    auto& xshot = rig.g->s.sprites.extr_shot;
    auto& xship = rig.g->s.sprites.extr_ship;
    for (std::size_t i = 0; i < xshot.size(); ++i)
        xshot[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 100 + i);
    for (std::size_t i = 0; i < xship.size(); ++i)
        xship[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 30 + i);
    kv::titletext(*rig.g);

    struct Line { int col; int row; std::string text; };
    for (const Line& l : {Line{7, 14, "<SPACE>  FIRE"}, Line{10, 15, ",     LEFT"}, Line{10, 16, ".     RIGHT"},
                          Line{10, 17, "P     PAUSE"}, Line{8, 18, "<ESC>   QUIT"}, Line{28, 15, "Weapon"},
                          Line{28, 17, "Life"}})
        EXPECT_EQ(kvtest::CellText(rig.m.vram, l.col, l.row, static_cast<int>(l.text.size())), l.text) << l.text;

    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(rig.m.get(185 + c, 110 + r), xshot[static_cast<std::size_t>(r * 10 + c)]) << r << "," << c;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(rig.m.get(186 + c, 128 + r), xship[static_cast<std::size_t>(r * 8 + c)]) << r << "," << c;
}

TEST(Title, TheStarsDriftOnBothPages)
{
    Rig rig(Scripted(PressDuring(400, "ESC")));
    const auto startab = rig.g->startab;
    kv::TitleSequence(*rig.g);
    // 401 passes move every star by 80 rows or more.
    int stars = 0;
    for (std::size_t s = 0; s < kv::NUM_STARS; ++s)
        stars += rig.g->startab[3 * s + 1] != startab[3 * s + 1];
    EXPECT_EQ(stars, kv::NUM_STARS);
    int shown = 0;
    for (std::uint8_t pixel : rig.m.vram)
        shown += pixel >= 121 && pixel <= 125;
    EXPECT_GT(shown, 0);
}

TEST(Title, AnyOtherKeyStartsAGameAtTheEndOfItsPass)
{
    Rig rig(Scripted(PressDuring(20, "A")));
    EXPECT_EQ(kv::TitleSequence(*rig.g), 'a');
    EXPECT_EQ(rig.m.nowUs(), PassEndUs(20));
    EXPECT_EQ(rig.g->s.run.key, 0);
    EXPECT_FALSE(rig.m.kbhit());
}

TEST(Title, KeysPressedWhileThePictureLoadsAreDiscarded)
{
    // 5 ms falls inside the blackout's retrace wait, before the picture is drawn.
    Rig rig(Scripted("t5 press A\nt6 press SPACE\n" + PressDuring(30, "ESC")));
    EXPECT_EQ(kv::TitleSequence(*rig.g), 27);
    EXPECT_EQ(rig.m.nowUs(), PassEndUs(30));

    // 20 ms falls in the palette's retrace wait, after the keys were
    // discarded: that key starts a game in the first pass.
    Rig late(Scripted("t20 press SPACE\n" + PressDuring(5, "ESC")));
    EXPECT_EQ(kv::TitleSequence(*late.g), ' ');
    EXPECT_EQ(late.m.nowUs(), PassEndUs(0));
}

TEST(Title, TheRunHearsEachTitleBeginAndEndOnItsKeyAroundTheGames)
{
    // Space starts a game, Esc in play ends it at once, Esc at the next
    // title ends the run; each title ends on its key, before any frame.
    Rig rig(Scripted(PressDuring(5, "SPACE") + "t3000 press ESC\nt12000 press ESC\n"));
    std::vector<std::string> heard;
    auto hear = [&](const char* what) { heard.push_back(what + std::to_string(rig.m.frame())); };
    kv::GameCycle(
        *rig.g, [&] { hear("title begins at frame "); }, [&](const kv::Game&) { hear("play ended at frame "); },
        [&] { hear("title ends at frame "); });
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0], "title begins at frame 0");
    EXPECT_EQ(heard[1], "title ends at frame 0");
    std::string played = heard[2].substr(heard[2].rfind(' ') + 1);
    EXPECT_NE(played, "0");
    EXPECT_EQ(heard[3], "title begins at frame " + played);
    EXPECT_EQ(heard[4], "title ends at frame " + played);
    // The run ended on the last Esc, in that title's pass.
    EXPECT_GE(rig.m.nowUs(), 12'000'000);
    EXPECT_LT(rig.m.nowUs(), 12'000'000 + PASS_US);
}

TEST(Title, EscOnEitherPageEndsTheProgramAndWritesTheTable)
{
    for (int pass : {10, 340}) {
        // A dump at frame 1 would show a game; one far later, a program still running.
        GameRun run({"33"}, PressDuring(pass, "ESC") + "f1 state f1.json\nt60000 state late.json\n");
        EXPECT_EQ(run.status, 0) << pass;
        EXPECT_FALSE(std::filesystem::exists(run / "f1.json")) << pass;
        EXPECT_FALSE(std::filesystem::exists(run / "late.json")) << pass;
        std::vector<std::uint8_t> table = ReadBytes(run / "HI.TBL");
        auto expected = kv::DefaultHighScoreFile();
        ASSERT_EQ(table.size(), expected.size()) << pass;
        EXPECT_TRUE(std::equal(table.begin(), table.end(), expected.begin())) << pass;
    }
}

} // namespace
