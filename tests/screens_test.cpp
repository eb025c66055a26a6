// The message screens as a player sees them: their captions, what they put
// back, how long they block, and the input held off meanwhile.

#include "screens_probe.h"

#include <cstring>
#include <functional>

#include "assets/letters.h"
#include "display/video.h"
#include "screens/messages.h"
#include "shared/score.h"

namespace {

using kvtest::CellText;
using kvtest::Differences;
using kvtest::FillPattern;
using kvtest::LookAt;
using kvtest::Looks;
using kvtest::NowMs;
using kvtest::Rig;
using kvtest::Screen;
using kvtest::Scripted;
namespace scan = kv::scan;

// A letter and the x it is drawn at. The letter is held by reference, so the rig it comes from
// must still be alive when Draw runs.
struct Placed {
    const kv::Letter& letter;
    int x;
};

// Builds the expected pictures: it draws with the game's own drawletter on a second rig, so a
// comparison checks which letters stand where and in what colour, not the shape of the glyphs.
void Draw(Rig& rig, std::initializer_list<Placed> word, int y, int col)
{
    for (const Placed& p : word)
        kv::drawletter(*rig.g, static_cast<kv::i16>(p.x), static_cast<kv::i16>(y), p.letter, static_cast<kv::i16>(col));
}

// None of the keys play acts on reads as pressed.
void ExpectNoPlayKey(kv::Machine& m)
{
    // The port is read once, so all five comparisons look at the same byte. A release byte carries
    // the BREAK bit and so differs from every make code in the list.
    std::uint8_t byte = m.port60();
    for (std::uint8_t make : {scan::P, scan::SPACE, scan::COMMA, scan::PERIOD, scan::ESC})
        EXPECT_NE(byte, make);
}

// --- holding off input

TEST(HoldInput, KeysPressedMeanwhileStayUnseenUntilLetGo)
{
    Rig rig;
    kv::Machine& m = rig.m;
    m.keyDown(scan::PERIOD, '.'); // steering right when the screen comes
    // Takes the typed '.' off the queue, so that a later kbhit can only tell of keys that came
    // during or after the hold.
    m.getch();
    m.holdInput(true);
    m.keyDown(scan::SPACE, ' ');
    m.keyDown(scan::COMMA, ',');
    m.keyDown(scan::PERIOD, '.'); // a repeat of the key held from before
    // The raw port still shows the last byte that arrived, here the repeat, while the typed
    // characters of the hold are dropped.
    EXPECT_EQ(m.rawPort60(), scan::PERIOD);
    EXPECT_FALSE(m.kbhit());
    m.holdInput(false);
    // PERIOD was down before the hold, so play goes on seeing it as held; SPACE and COMMA, which
    // went down later, are not shown.
    EXPECT_EQ(m.port60(), scan::PERIOD);

    // After the screen the keys that went down meanwhile neither steer nor
    // fire nor type, repeats included, until they are let go.
    m.keyDown(scan::SPACE, ' ');
    // SPACE has not been let go since the hold, so this down counts as a repeat: the port keeps
    // its older byte and no character is queued.
    EXPECT_EQ(m.port60(), scan::PERIOD);
    EXPECT_FALSE(m.kbhit());
    m.keyUp(scan::PERIOD);
    // The release of a key that play knew to be down does get through, as its make code with the
    // BREAK bit set.
    EXPECT_EQ(m.port60(), scan::PERIOD | scan::BREAK);
    m.keyDown(scan::COMMA, ',');
    EXPECT_EQ(m.port60(), scan::PERIOD | scan::BREAK);
    m.keyUp(scan::SPACE);
    // Letting SPACE go is what ends its hiding; the next press of it is a new one, seen at the
    // port and queued as exactly one character.
    EXPECT_EQ(m.port60(), scan::SPACE | scan::BREAK);
    m.keyDown(scan::SPACE, ' ');
    EXPECT_EQ(m.port60(), scan::SPACE);
    EXPECT_EQ(m.getch(), ' ');
    EXPECT_FALSE(m.kbhit());
}

TEST(HoldInput, AKeyLetGoDuringTheScreenIsSeenLetGo)
{
    Rig rig;
    kv::Machine& m = rig.m;
    m.keyDown(scan::COMMA, ',');
    // Drops the typed ',' so that the kbhit at the end can only answer for the SPACE pressed
    // during the hold.
    m.flushKeys();
    m.holdInput(true);
    m.keyUp(scan::COMMA);
    m.keyDown(scan::SPACE, ' ');
    m.holdInput(false);
    // The release is kept although SPACE went down after it: a hidden press must not replace the
    // byte that tells play to stop steering.
    EXPECT_EQ(m.port60(), scan::COMMA | scan::BREAK);
    EXPECT_FALSE(m.kbhit());
}

TEST(HoldInput, BlockingScreensQueueNothingAndLeaveNoPlayKey)
{
    using Screen = std::function<void(kv::Game&)>;
    // CalcBonus takes a hit count and returns a value, so a lambda fits it to the common
    // signature. The script's last key comes at 400 ms and GetReady, the shortest of the four,
    // lasts 1800 ms, so the keys fall inside each call.
    for (const Screen& screen : {Screen(kv::GetReady), Screen(kv::GameOver), Screen(kv::BonusLevel),
                                 Screen([](kv::Game& g) { kv::CalcBonus(g, 5); })}) {
        Rig rig(Scripted("t100 press A\nt200 down SPACE\nt300 down PERIOD\nt400 press ESC\n"));
        screen(*rig.g);
        EXPECT_FALSE(rig.m.kbhit());
        ExpectNoPlayKey(rig.m);
    }
}

// --- READY and PAUSE

TEST(Overlays, ReadyAndPauseShowTheirWordAndPutBackWhatWasUnder)
{
    using L = kv::Letters;
    struct Case {
        void (*screen)(kv::Game&);
        // Pointers to members rather than letters, so that one table can be applied to the letters
        // of whichever rig does the drawing.
        std::array<kv::Letter L::*, 5> word;
        int lookMs;
    };
    const Case cases[] = {
        {kv::GetReady, {&L::R, &L::E, &L::A, &L::D, &L::Y}, 900},
        {kv::GamePaused, {&L::P, &L::A, &L::U, &L::S, &L::E}, 300},
    };
    for (const Case& c : cases) {
        // The P at 500 ms is there to let GamePaused return; the look at 300 ms comes before it,
        // with the word still up.
        Rig rig(Scripted(LookAt({c.lookMs}) + "t500 down P\n"));
        auto& looks = Looks(rig);
        // The pattern uses the values 1 to 251 and no 0, so a pixel left black by the screen
        // cannot pass for one put back.
        FillPattern(rig.m);
        const Screen before = rig.m.vram;

        Rig expected;
        expected.m.vram = before;
        // Five double letters, 10 pixels apart, at x 131, 141, 151, 161 and 171.
        int x = 131;
        for (kv::Letter L::*letter : c.word) {
            kv::drawdoubleletter(*expected.g, static_cast<kv::i16>(x), 80, expected.g->letters.*letter);
            x += 10;
        }

        c.screen(*rig.g);
        // Checked before the map is indexed, because operator[] would insert an all-black screen
        // for a look that never happened.
        ASSERT_EQ(looks.count(c.lookMs), 1u);
        EXPECT_EQ(Differences(looks[c.lookMs], expected.m.vram, 0, 199), 0);
        EXPECT_EQ(Differences(rig.m.vram, before, 0, 199), 0);
        // The save area holds the rectangle in its columns 10..59.
        EXPECT_EQ(rig.g->background[3][10], before[83 * 320 + 130]);
        // Entry [r][c] holds the pixel at (120 + c, 80 + r): [3][10] is (130, 83) and this one is
        // (179, 89).
        EXPECT_EQ(rig.g->background[9][59], before[89 * 320 + 179]);
    }
}

TEST(Overlays, ReadyLasts1800Ms)
{
    Rig rig;
    kv::GetReady(*rig.g);
    // Starting a rig leaves its clock at 0, so the clock now reads the length of the call itself.
    EXPECT_EQ(rig.m.nowUs(), 1'800'000);
}

TEST(Pause, EndsOnlyOnAPressOfPAnd150MsAfterIt)
{
    struct Case {
        const char* name;
        bool pHeldAtStart;      // the P that paused is still down
        const char* script;
        // Counted from the call. A fresh press of P adds 150 ms: down at 700 ends at 850, down at
        // 1000 ends at 1150. With P held throughout, the pause ends after 350 ms of waits and one
        // poll of the keyboard.
        std::int64_t endsUs;
        bool pSeenAfter;        // play sees P down once the pause is over
    };
    const std::int64_t poll = kv::POLL_COST_US;
    const Case cases[] = {
        {"other keys and P's release do not end it", false,
         "t400 press SPACE\nt500 press COMMA\nt550 press ENTER\nt600 up P\nt700 down P\nt800 up P\n", 850'000, false},
        {"the press ends it, not the release", true, "t100 up P\nt1000 down P\nt3000 up P\n", 1'150'000, false},
        {"P still held from the press that paused", true, "", 350'000 + poll, true},
    };
    for (const Case& c : cases) {
        Rig rig(Scripted(c.script));
        FillPattern(rig.m);
        const Screen before = rig.m.vram;
        // P goes down in every case and comes up again unless the case holds it, so the port
        // starts with either P's make code or its release.
        rig.m.keyDown(scan::P, 'p');
        if (!c.pHeldAtStart)
            rig.m.keyUp(scan::P);
        // Without this the 'p' typed above would still be queued and the kbhit check below would
        // fail for the wrong reason.
        rig.m.flushKeys();
        const std::int64_t start = rig.m.nowUs();
        kv::GamePaused(*rig.g);
        EXPECT_EQ(rig.m.nowUs() - start, c.endsUs) << c.name;
        EXPECT_EQ(Differences(rig.m.vram, before, 0, 199), 0) << c.name;
        EXPECT_FALSE(rig.m.kbhit()) << c.name;
        // The P that ended the pause does not pause again; a P held all
        // along still reads as down, as the DOS keyboard port gives it.
        EXPECT_EQ(rig.m.port60() == scan::P, c.pSeenAfter) << c.name;
    }
}

TEST(Pause, APressHeldPastTheEndDoesNotPauseAgain)
{
    // P is let go at 100 ms, so the press at 700 is a new one and ends the pause at 850. It is
    // never released, and SPACE goes down inside the last 150 ms; neither may reach play
    // afterwards.
    Rig rig(Scripted("t100 up P\nt700 down P\nt720 down SPACE\n"));
    rig.m.keyDown(scan::P, 'p');
    kv::GamePaused(*rig.g);
    EXPECT_EQ(rig.m.nowUs(), 850'000);
    ExpectNoPlayKey(rig.m);
}

// --- GAME OVER, BONUS LEVEL and the bonus count

TEST(GameOver, StepsEachLetterUpTheRampAndEndsInColour82OnBlack)
{
    // A letter takes six colours, 77 to 82, at 50 ms each, so 300 ms in all. The looks fall in the
    // middle of a step: G's first, G's last, and A's first.
    Rig rig(Scripted(LookAt({25, 275, 325})));
    auto& looks = Looks(rig);
    // Colour 0 is made grey beforehand, so the black found afterwards must have been set by
    // GameOver.
    kv::setpalcol(rig.m, 0, 60, 60, 60);
    const kv::Letters& l = rig.g->letters;
    kv::GameOver(*rig.g);
    EXPECT_EQ(rig.m.nowUs(), 4'400'000);
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));

    Rig expected;
    const kv::Letters& e = expected.g->letters;
    Draw(expected, {{e.G, 120}, {e.A, 129}, {e.M, 138}, {e.E, 147}, {e.O, 160}, {e.V, 169}, {e.E, 178}, {e.R, 187}}, 80, 82);
    EXPECT_EQ(Differences(rig.m.vram, expected.m.vram, 0, 199), 0);

    // The G in its first colour, then in its last with the A not yet there,
    // then the A in its first.
    struct Step { int ms; int gColour; int aColour; };
    for (Step step : {Step{25, 77, 0}, Step{275, 82, 0}, Step{325, 82, 77}}) {
        Rig partial;
        Draw(partial, {{l.G, 120}}, 80, step.gColour);
        // In colour 0 on a black screen the A leaves no mark, which stands for a letter not yet
        // begun.
        Draw(partial, {{l.A, 129}}, 80, step.aColour);
        EXPECT_EQ(Differences(looks[step.ms], partial.m.vram, 0, 199), 0) << step.ms;
    }
}

TEST(BonusLevel, FadesInAndOutAndLeavesItsOuterStripsInColour76)
{
    Rig rig;
    // A ground of 3 lets the black box left by the fade be told from pixels that were never
    // touched.
    rig.m.clear(0, kv::VRAM_SIZE, 3);
    kv::BonusLevel(*rig.g);
    // Seven steps of 30 ms in, 1800 ms at full colour and seven steps out: 2220 ms.
    EXPECT_EQ(rig.m.nowUs(), (7 * 30 + 1800 + 7 * 30) * 1000);

    Rig expected;
    expected.m.clear(0, kv::VRAM_SIZE, 3);
    const kv::Letters& e = expected.g->letters;
    Draw(expected, {{e.B, 110}, {e.O, 119}, {e.N, 128}, {e.U, 137}, {e.S, 146},
                    {e.L, 160}, {e.E, 169}, {e.V, 178}, {e.E, 187}, {e.L, 196}}, 80, 76);
    // The box covers x 115 to 189 only, while the caption runs from the B at 110 to the L at 196,
    // so ink survives at both ends. It is cleared after the letters are drawn, as the order
    // decides what remains.
    for (int y = 80; y <= 89; ++y)
        for (int x = 115; x <= 189; ++x)
            expected.m.put(x, y, 0);
    EXPECT_EQ(Differences(rig.m.vram, expected.m.vram, 0, 199), 0);
    // Both strips do keep some of the caption.
    int left = 0, right = 0;
    for (int y = 80; y <= 87; ++y) {
        for (int x = 110; x <= 114; ++x)
            left += rig.m.get(x, y) == 76;
        for (int x = 190; x <= 203; ++x)
            right += rig.m.get(x, y) == 76;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST(CalcBonus, CountsTheHitsAndPaysTheBonus)
{
    struct Case { kv::i16 hits; kv::i16 bonus; const char* count; const char* paid; };
    // Each hit pays 100, but 40 hits pay 5000 instead of 4000, and 39 shows the last count before
    // that. A negative count pays a negative bonus.
    for (Case c : {Case{40, 5000, "40", "5000"}, Case{39, 3900, "39", "3900"}, Case{3, 300, "3", "300"},
                   Case{0, 0, nullptr, "0"}, Case{-2, -200, nullptr, "-200"}}) {
        // With zero or fewer hits nothing is counted, so the count adds no time.
        const int counted = c.hits > 0 ? c.hits : 0;
        const int countedMs = 500 + counted * 100;
        // Halfway through the count (or before it), then with the bonus shown.
        const int midMs = 500 + counted * 50 + 20;
        const int paidMs = countedMs + 1000 + 100;
        Rig rig(Scripted(LookAt({midMs, paidMs})));
        auto& looks = Looks(rig);
        rig.m.clear(0, kv::VRAM_SIZE, 3);
        kv::i16 bonus = kv::CalcBonus(*rig.g, c.hits);
        EXPECT_EQ(bonus, c.bonus) << c.hits;
        EXPECT_EQ(rig.m.nowUs(), (countedMs + 1000 + 2800) * std::int64_t{1000}) << c.hits;

        const Screen& paid = looks[paidMs];
        if (c.count) {
            // Text cells count from 1 and are 8 pixels wide, so cell (22, 11) starts at pixel
            // (168, 80), the square examined below when there is no count.
            EXPECT_EQ(CellText(paid, 22, 11, static_cast<int>(std::strlen(c.count))), c.count) << c.hits;
            std::string half = std::to_string(c.hits / 2 + 1);
            EXPECT_EQ(CellText(looks[midMs], 22, 11, static_cast<int>(half.size())), half) << c.hits;
        } else {
            // No count: the cell keeps what it had.
            for (int y = 80; y < 88; ++y)
                for (int x = 168; x < 176; ++x)
                    ASSERT_EQ(paid[static_cast<std::size_t>(y * 320 + x)], 3) << c.hits;
        }
        EXPECT_EQ(CellText(paid, 21, 15, static_cast<int>(std::strlen(c.paid))), c.paid) << c.hits;
        auto labelInk = [&paid](int x0, int y0, int x1) {
            int n = 0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x <= x1; ++x)
                    n += paid[static_cast<std::size_t>(y * 320 + x)] == 81;
            return n;
        };
        // Both label boxes end left of x 160, where the bonus figures begin, so digits cannot be
        // taken for label ink.
        EXPECT_GT(labelInk(120, 79, 154), 0) << "HITS";
        EXPECT_GT(labelInk(110, 111, 153), 0) << "BONUS";

        // Afterwards labels and numbers are gone, nothing else is touched.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The cleared rectangle is left at 0, not at the 3 that was there before the call.
                bool inside = x >= 110 && x <= 199 && y >= 78 && y <= 139;
                ASSERT_EQ(rig.m.get(x, y), inside ? 0 : 3) << c.hits << " at " << x << "," << y;
            }
    }
}

// --- the captions of the status line, the title and the fortress

TEST(Captions, ScoreDrawsTheStatusLabels)
{
    Rig rig;
    kv::Score(*rig.g);
    EXPECT_EQ(rig.m.nowUs(), 0);
    Rig expected;
    const kv::Letters& e = expected.g->letters;
    Draw(expected, {{e.S, 30}, {e.C, 39}, {e.O, 48}, {e.R, 57}, {e.E, 66},
                    {e.L, 173}, {e.E, 182}, {e.V, 191}, {e.E, 200}, {e.L, 209}}, 191, 81);
    EXPECT_EQ(Differences(rig.m.vram, expected.m.vram, 0, 199), 0);
}

TEST(Captions, InsertCoinDrawsInTheCallersColourAndFlipsIt)
{
    struct Case { std::uint8_t colour; std::uint8_t after; };
    for (Case c : {Case{80, 0}, Case{0, 80}, Case{5, 0}}) {
        Rig rig;
        rig.m.clear(0, kv::VRAM_SIZE, 3);
        // InsertCoin changes its argument, so it gets a copy; c.colour is still needed for the
        // expected picture. Any colour but 0 becomes 0, and 0 becomes 80, so repeated calls on one
        // variable draw and erase in turn.
        std::uint8_t colour = c.colour;
        kv::InsertCoin(*rig.g, colour);
        EXPECT_EQ(colour, c.after);

        Rig expected;
        expected.m.clear(0, kv::VRAM_SIZE, 3);
        const kv::Letters& e = expected.g->letters;
        Draw(expected, {{e.I, 110}, {e.N, 119}, {e.S, 128}, {e.E, 137}, {e.R, 146}, {e.T, 155},
                        {e.C, 170}, {e.O, 179}, {e.I, 188}, {e.N, 197}}, 180, c.colour);
        EXPECT_EQ(Differences(rig.m.vram, expected.m.vram, 0, 199), 0) << int(c.colour);
    }
}

TEST(Captions, SkullMessageInColour0ErasesOnlyItsInk)
{
    // Its ink, seen on black.
    Rig ink;
    kv::SkullMessage(*ink.g, 20);
    EXPECT_EQ(ink.m.nowUs(), 50'000);

    Rig rig;
    FillPattern(rig.m);
    const Screen before = rig.m.vram;
    kv::SkullMessage(*rig.g, 20);
    kv::SkullMessage(*rig.g, 0);
    EXPECT_EQ(rig.m.nowUs(), 100'000);
    // The pattern itself contains colour 20, so the ink is located on the separate black screen
    // and only those positions are blacked out here.
    Screen expected = before;
    for (std::size_t at = 0; at < expected.size(); ++at)
        if (ink.m.vram[at] == 20)
            expected[at] = 0;
    EXPECT_EQ(Differences(rig.m.vram, expected, 0, 199), 0);

    // The three lines span what their letters give them.
    struct Line { int y, firstX, lastX; };
    for (Line line : {Line{80, 85, 226}, Line{95, 34, 281}, Line{110, 101, 215}}) {
        // Start values that fail the checks below if a line has no ink at all.
        int minX = 320, maxX = -1;
        for (int y = line.y; y < line.y + 8; ++y)
            for (int x = 0; x < 320; ++x)
                if (ink.m.get(x, y) == 20) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        EXPECT_GE(minX, line.firstX) << line.y;
        EXPECT_LE(maxX, line.lastX) << line.y;
        // A glyph has at most 8 columns: the D at 219 can reach 226. The two pixels of slack allow
        // for blank columns at a glyph's edge.
        EXPECT_LE(minX, line.firstX + 2) << line.y;
        EXPECT_GE(maxX, line.lastX - 2) << line.y;
    }
}

// A line of caption text with the x of each letter, spaces skipped.
struct TextLine {
    const char* text;
    int y;
    // One entry for each character that is not a space.
    std::vector<int> xs;
};

// Takes capitals only, and not J, Q or X, for which the table holds a null pointer.
const kv::Letter& LetterFor(const kv::Letters& l, char ch)
{
    const std::array<const kv::Letter*, 26> byChar = {&l.A, &l.B, &l.C, &l.D, &l.E, &l.F, &l.G, &l.H, &l.I, nullptr,
        &l.K, &l.L, &l.M, &l.N, &l.O, &l.P, nullptr, &l.R, &l.S, &l.T, &l.U, &l.V, &l.W, nullptr, &l.Y, &l.Z};
    return *byChar[static_cast<std::size_t>(ch - 'A')];
}

// Calls draw(letter, x, y, word) for every letter of the line; word counts the words from 0.
void ForEachLetter(const kv::Letters& l, const TextLine& line,
    const std::function<void(const kv::Letter&, int, int, int)>& draw)
{
    std::size_t n = 0;
    int word = 0;
    for (const char* c = line.text; *c; ++c) {
        if (*c == ' ') {
            ++word;
            continue;
        }
        // Stops before reading past the end of xs. ASSERT returns from this helper only, so the
        // calling test goes on.
        ASSERT_LT(n, line.xs.size()) << line.text;
        draw(LetterFor(l, *c), line.xs[n++], line.y, word);
    }
    // Catches the opposite slip, more positions than letters.
    EXPECT_EQ(n, line.xs.size()) << line.text;
}

TEST(Captions, SkullMessageAndEndMessagePlaceEveryLetter)
{
    // Positions are listed singly because the step is not constant: mostly 9 pixels, but 8 from
    // the O to the C of APOCALYPSE and wider between words.
    const std::vector<TextLine> skull = {
        {"BALL AREA CLEARED", 80, {85, 94, 103, 112, 125, 134, 143, 152, 165, 174, 183, 192, 201, 210, 219}},
        {"NOW DESTROY THE RIGID SKULLS", 95, {34, 43, 52, 70, 79, 88, 97, 106, 115, 124, 142, 151, 160, 178, 187, 196,
                                              205, 214, 229, 238, 247, 256, 265, 274}},
        {"OF APOCALYPSE", 110, {101, 110, 128, 137, 146, 154, 163, 172, 181, 190, 199, 208}},
    };
    Rig rig;
    kv::SkullMessage(*rig.g, 20);
    Rig expected;
    for (const TextLine& line : skull)
        ForEachLetter(expected.g->letters, line, [&](const kv::Letter& letter, int x, int y, int) {
            kv::drawletter(*expected.g, static_cast<kv::i16>(x), static_cast<kv::i16>(y), letter, 20);
        });
    EXPECT_EQ(Differences(rig.m.vram, expected.m.vram, 0, 199), 0);

    // Two passes a letter: 200 then 201 one pixel down and right; YOU of
    // line 2 (its fifth word) and YOUR of line 3 (its second) in 201 then 202.
    struct EndLine { TextLine line; int emphasised; };
    // The number after each line is the word to emphasise, counted from 0; -1 matches no word.
    const std::vector<EndLine> end = {
        {{"YOU MOTHERFUCKER", 10, {89, 98, 107, 122, 131, 140, 149, 158, 167, 176, 185, 194, 203, 212, 221}}, -1},
        {{"SOMEDAY I WILL TRACK YOU DOWN AND", 35, {20, 29, 38, 47, 56, 65, 74, 89, 104, 113, 122, 131, 146, 155, 164,
                                                   173, 182, 197, 206, 215, 230, 239, 248, 257, 272, 281, 290}}, 4},
        {{"GUT YOUR CHILDREN", 50, {70, 79, 88, 103, 112, 121, 130, 145, 154, 163, 172, 181, 190, 199, 208}}, 1},
    };
    Rig closing;
    kv::EndMessage(*closing.g);
    Rig want;
    for (const EndLine& e : end)
        ForEachLetter(want.g->letters, e.line, [&](const kv::Letter& letter, int x, int y, int word) {
            const int first = word == e.emphasised ? 201 : 200;
            kv::drawletter(*want.g, static_cast<kv::i16>(x), static_cast<kv::i16>(y), letter, static_cast<kv::i16>(first));
            // The second pass goes on top of the first, so where the two overlap the higher colour
            // shows.
            kv::drawletter(*want.g, static_cast<kv::i16>(x + 1), static_cast<kv::i16>(y + 1), letter,
                static_cast<kv::i16>(first + 1));
        });
    EXPECT_EQ(Differences(closing.m.vram, want.m.vram, 0, 199), 0);
}

TEST(Captions, EndMessageTakesItsTimeAndMarksYouAndYour)
{
    // Line 1 is done at 1.5 s, line 2 starts after another second.
    Rig rig(Scripted(LookAt({1500, 2550})));
    auto& looks = Looks(rig);
    kv::EndMessage(*rig.g);
    EXPECT_EQ(rig.m.nowUs(), (1500 + 1000 + 3000 + 1900) * 1000);

    auto colourIn = [](const Screen& screen, int colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += screen[static_cast<std::size_t>(y * 320 + x)] == colour;
        return n;
    };
    const Screen& done = rig.m.vram;
    // Colour 202 only on YOU of line 2 and YOUR of line 3.
    int you = colourIn(done, 202, 197, 35, 224, 43);
    // The box reaches one row and column beyond the glyphs, since the pass in 202 is shifted down
    // and right.
    int your = colourIn(done, 202, 103, 50, 139, 58);
    EXPECT_GT(you, 0);
    EXPECT_GT(your, 0);
    // The whole screen holds no more of 202 than the two boxes together, so no other word has it.
    EXPECT_EQ(colourIn(done, 202, 0, 0, 319, 199), you + your);
    // 201 is found on every line: as the second pass of plain words and the first pass of
    // emphasised ones.
    for (int y : {10, 35, 50})
        EXPECT_GT(colourIn(done, 201, 0, y, 319, y + 8), 0) << y;

    EXPECT_GT(colourIn(looks[1500], 201, 0, 10, 319, 18), 0);
    EXPECT_EQ(colourIn(looks[1500], 201, 0, 35, 319, 60), 0);
    EXPECT_GT(colourIn(looks[2550], 201, 20, 35, 28, 43), 0) << "the S of SOMEDAY";
    EXPECT_EQ(colourIn(looks[2550], 201, 29, 35, 319, 60), 0);
}

} // namespace
