// The initials entry after a qualifying game and the table page of the title.

#include "screens_probe.h"

#include "screens/hiscoreentry.h"

namespace {

using kvtest::CellText;
using kvtest::FillPattern;
using kvtest::LookAt;
using kvtest::Looks;
using kvtest::Rig;
using kvtest::Screen;
using kvtest::Scripted;

struct Row {
    std::string init;
    std::int32_t sc;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const kv::HighScore& hs)
{
    std::vector<Row> rows;
    for (const kv::HSEntry* e : hs.Entries())
        rows.push_back({std::string(e->init.data(), 3), e->sc});
    return rows;
}

// Keeps the stars in column 0, away from the text.
void StarsAside(Rig& rig)
{
    for (int s = 0; s < kv::NUM_STARS; ++s)
        rig.g->startab[static_cast<std::size_t>(3 * s)] = 0;
}

TEST(InitialsEntry, AScoreNotAboveTheLowestReturnsAtOnceWithNothingDrawn)
{
    Rig rig;
    FillPattern(rig.m);
    const Screen before = rig.m.vram;
    const std::vector<Row> table = Rows(rig.hs);
    kv::Update_HighScores(*rig.g, 2000);
    EXPECT_EQ(rig.m.nowUs(), 0);
    EXPECT_EQ(rig.m.vram, before);
    EXPECT_EQ(Rows(rig.hs), table);

    // One point more asks for initials.
    Rig more(Scripted("t10 type abc\n"));
    kv::Update_HighScores(*more.g, 2001);
    EXPECT_EQ(Rows(more.hs).back(), (Row{"ABC", 2001}));
}

TEST(InitialsEntry, TypedKeysMakeTheInitials)
{
    // Keys typed at one moment are read on successive passes, half a
    // millisecond apart; the entry ends a second after the third character.
    struct Case { const char* name; const char* script; std::int64_t endUs; const char* initials; };
    const Case cases[] = {
        {"backspace takes back a letter", "t100 press A\nt200 press B\nt300 press BACKSPACE\nt400 press C\nt500 press SPACE\n", 1'500'000, "AC "},
        {"backspace at the first place does nothing", "t100 press BACKSPACE\nt200 type xyz\n", 1'201'000, "XYZ"},
        {"Enter, Esc and digits are ignored", "t100 press ENTER\nt150 press ESC\nt200 type 7\nt300 type q1r\nt400 press S\n", 1'400'000, "QRS"},
        {"three spaces", "t100 press SPACE\nt200 press SPACE\nt300 press SPACE\n", 1'300'000, "   "},
        {"lower and upper case", "t100 type dk\nt150 press W\n", 1'150'000, "DKW"},
    };
    for (const Case& c : cases) {
        const int lookMs = static_cast<int>(c.endUs / 1000) - 500;
        Rig rig(Scripted(c.script + LookAt({lookMs})));
        auto& looks = Looks(rig);
        StarsAside(rig);
        // A key already waiting when the prompt appears does not count.
        rig.m.keyDown(*kv::scan::forChar('a'), 'a');
        rig.m.keyUp(*kv::scan::forChar('a'));
        FillPattern(rig.m);
        kv::Update_HighScores(*rig.g, 5000);

        std::vector<Row> rows = Rows(rig.hs);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[8], (Row{c.initials, 5000})) << c.name;
        EXPECT_EQ(rows[9], (Row{"ZOK", 4000})) << c.name;
        EXPECT_EQ(rig.m.nowUs(), c.endUs) << c.name;
        EXPECT_EQ(rig.m.vram, Screen{}) << c.name;

        const Screen& shown = looks[lookMs];
        EXPECT_EQ(CellText(shown, 8, 10, 27), "YOU'VE GOT A NEW HIGHSCORE!") << c.name;
        EXPECT_EQ(CellText(shown, 11, 11, 20), "ENTER YOUR INITIALS:") << c.name;
        EXPECT_EQ(CellText(shown, 18, 13, 5), std::string(" ") + c.initials + " ") << c.name;
        EXPECT_EQ(CellText(shown, 2, 1, 39), std::string(39, ' ')) << c.name << ": cleared first";
    }
}

TEST(InitialsEntry, BackspaceShowsThePlaceHolderAgain)
{
    Rig rig(Scripted("t100 press A\n" + LookAt({150}) + "t200 press BACKSPACE\n" + LookAt({250}) + "t300 type abc\n"));
    auto& looks = Looks(rig);
    StarsAside(rig);
    kv::Update_HighScores(*rig.g, 3000);
    EXPECT_EQ(CellText(looks[150], 19, 13, 3), "A--");
    EXPECT_EQ(CellText(looks[250], 19, 13, 3), "---");
    EXPECT_EQ(Rows(rig.hs)[9], (Row{"ABC", 3000}));
}

TEST(InitialsEntry, TheStarsMoveOnEvery50thPassOfThePoll)
{
    // Each pass polls the key queue once (half a millisecond); the three
    // keys, typed at once at 2 s, end the 4,002nd pass.
    Rig rig(Scripted("t2000 type abc\n"));
    StarsAside(rig);
    rig.g->startab[1] = 20;
    rig.g->startab[2] = 1;
    kv::Update_HighScores(*rig.g, 3000);
    EXPECT_EQ(rig.g->startab[1], 20 + 4002 / 50);
}

TEST(HighScorePage, PrintsInitialsAtColumn15AndScoresAtColumn21)
{
    Rig rig;
    rig.hs.Lizt->next->init[0] = 0; // second place: no initials at all
    kv::SkrivUt_HighScores(*rig.g);
    EXPECT_EQ(rig.m.nowUs(), 0);
    const Screen& s = rig.m.vram;
    // Columns 14 to 26.
    EXPECT_EQ(CellText(s, 14, 10, 13), " ZOK   20000 ");
    EXPECT_EQ(CellText(s, 14, 11, 13), "       18000 ");
    EXPECT_EQ(CellText(s, 14, 17, 13), " ZOK   6000  ");
    EXPECT_EQ(CellText(s, 14, 19, 13), " D U   2000  ");
    for (int row : {9, 20})
        EXPECT_EQ(CellText(s, 1, row, 40), std::string(40, ' ')) << row;
}

} // namespace

namespace {

TEST(InitialsEntry, ClosingTheWindowMidwayStillKeepsTheScore)
{
    // The run ends (as a window close does) after one letter: the score goes
    // into the table with that letter and two spaces, and the quit goes on.
    Rig rig(Scripted("t100 press Q\nt200 quit\n"));
    EXPECT_THROW(kv::Update_HighScores(*rig.g, 9000), kv::QuitRequest);
    std::vector<Row> rows = Rows(rig.hs);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[6], (Row{"Q  ", 9000})); // after 10,000, before 8,000
    EXPECT_EQ(rows[9], (Row{"ZOK", 4000}));
}

TEST(InitialsEntry, TheTableIsOnDiskAsSoonAsTheEntryIsMade)
{
    // Saved at once, not only at exit, so a run killed later (its window
    // destroyed, its display gone) keeps the entry; a quit midway as well.
    for (const char* script : {"t10 type abc\n", "t10 press A\nt20 quit\n"}) {
        Rig rig{Scripted(script)};
        try {
            kv::Update_HighScores(*rig.g, 9000);
        } catch (const kv::QuitRequest&) {
        }
        kv::HighScore onDisk(rig.dir / "HI.TBL");
        EXPECT_EQ(Rows(onDisk), Rows(rig.hs)) << script;
        EXPECT_EQ(Rows(onDisk)[6].sc, 9000) << script;
    }
}

} // namespace
