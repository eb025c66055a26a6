// The host kit's small pieces as every host uses them: the pad as keys and
// its letter picker, the focus pause, the picture's colours and changes,
// the schedule clock. On the headless machine.

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/headless/headless.h"
#include "platform/hostkit/focuspause.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/hostkit/padfeed.h"
#include "platform/hostkit/picture.h"
#include "platform/hostkit/schedule.h"

namespace {

namespace scan = kv::scan;

// The time limit lies so far off that no test here reaches it. Each test makes its own rig, so no
// held button or queued key carries over.
struct Rig {
    kv::HeadlessHost host{{}, {.maxFrames = std::nullopt, .maxMs = 1'000'000'000}};
    kv::Machine m{host, 1};
    kv::KeyFeed feed;
    kv::PadFeed pad;

    // Every event the feed holds, in order, as the port shows them one read at a time.
    std::vector<std::uint8_t> port()
    {
        std::vector<std::uint8_t> seen;
        // Reading the port makes room for the next event, so the feed drains without the clock
        // moving. The bound of 16 ends the loop even if the feed never empties.
        for (int n = 0; n < 16 && !feed.empty(); ++n) {
            feed.apply(m, m.nowUs());
            seen.push_back(m.rawPort60());
        }
        return seen;
    }
    std::vector<std::uint8_t> typed()
    {
        // Characters queue apart from the port's scan codes. Asking kbhit() first keeps getch()
        // from being called on an empty queue.
        std::vector<std::uint8_t> chars;
        while (m.kbhit())
            chars.push_back(m.getch());
        return chars;
    }
};

constexpr std::uint8_t Up(std::uint8_t make)
{
    return static_cast<std::uint8_t>(make | scan::BREAK);
}

TEST(PadFeed, TwoButtonsOnOneWaySteerUntilBothAreLetGo)
{
    Rig r;
    // Button and stick both hold left. The second press adds no second make, and letting the
    // button go adds no break while the stick still holds, so one COMMA is all the port shows.
    r.pad.action(kv::Action::Left, true, r.feed, r.m);
    r.pad.stick(-1, r.feed, r.m);
    r.pad.action(kv::Action::Left, false, r.feed, r.m);
    EXPECT_EQ(r.port(), std::vector<std::uint8_t>{scan::COMMA});
    // The stick was the last holder, so centring it sends the break, ahead of the make for right.
    r.pad.stick(0, r.feed, r.m);
    r.pad.action(kv::Action::Right, true, r.feed, r.m);
    EXPECT_EQ(r.port(), (std::vector<std::uint8_t>{Up(scan::COMMA), scan::PERIOD}));
    r.pad.release(r.feed, r.m);
    EXPECT_EQ(r.port(), std::vector<std::uint8_t>{Up(scan::PERIOD)});
}

TEST(PadFeed, ThePickerTypesItsLetterAndFireOnlyFiresOnceClosed)
{
    Rig r;
    // The first step only opens the picker, at A. Two steps back then wrap round: A, Z, Y.
    r.pad.pick(1);
    EXPECT_EQ(r.pad.pickerLetter(), 'A');
    r.pad.pick(-1);
    r.pad.pick(-1);
    EXPECT_EQ(r.pad.pickerLetter(), 'Y');
    // With the picker open, Fire types the letter as a whole tap and closes it; neither its press
    // nor its release sends SPACE.
    r.pad.action(kv::Action::Fire, true, r.feed, r.m);
    r.pad.action(kv::Action::Fire, false, r.feed, r.m);
    EXPECT_EQ(r.pad.pickerLetter(), 0);
    EXPECT_EQ(r.port(), (std::vector<std::uint8_t>{*scan::forChar('Y'), Up(*scan::forChar('Y'))}));
    EXPECT_EQ(r.typed(), std::vector<std::uint8_t>{'y'});
    // It opens again at the letter typed last; steering closes it.
    r.pad.pick(1);
    EXPECT_EQ(r.pad.pickerLetter(), 'Y');
    r.pad.stick(1, r.feed, r.m);
    EXPECT_EQ(r.pad.pickerLetter(), 0);
    r.pad.stick(0, r.feed, r.m);
    // Drains the steering events, so that the next read shows what Fire alone sends.
    r.port();
    r.pad.action(kv::Action::Fire, true, r.feed, r.m);
    EXPECT_EQ(r.port(), std::vector<std::uint8_t>{scan::SPACE});
}

TEST(PadFeed, TheStickSteersPastItsEdgeAndStopsInsideTheSmallerOne)
{
    struct Case {
        int value, previous, way;
    };
    // Steering starts at 16000 but holds down to 8000, both inclusive, so 12000 keeps a way
    // already taken and a stick resting near one edge does not flicker.
    for (Case c : {Case{-16000, 0, -1}, {16000, 0, 1}, {15999, 0, 0}, {12000, 1, 1}, {7999, 1, 0}, {-8000, -1, -1},
                   {-7999, -1, 0}})
        EXPECT_EQ(kv::PadFeed::StickWay(c.value, c.previous), c.way) << c.value << " from " << c.previous;
}

TEST(FocusPause, LeavingTapsPOnceAtTheNextFrameAndComingBackCancelsIt)
{
    Rig r;
    kv::FocusPause pause;
    EXPECT_FALSE(pause.frameBegins(r.feed, r.m, 0));
    // Gone and back between two frames leaves nothing to tap.
    pause.away(true);
    pause.away(false);
    EXPECT_FALSE(pause.frameBegins(r.feed, r.m, 0));
    pause.away(true);
    EXPECT_TRUE(pause.frameBegins(r.feed, r.m, 0));
    // Still away, but the tap was already given.
    EXPECT_FALSE(pause.frameBegins(r.feed, r.m, 0));
    EXPECT_EQ(r.m.rawPort60(), scan::P);
    EXPECT_EQ(r.typed(), std::vector<std::uint8_t>{'p'});
}

TEST(PictureWatch, ColoursAreTheDacAsTheDisplayShowsItAndChangesAreSeen)
{
    Rig r;
    r.m.setDac(1, 63, 0, 32);
    r.m.setDac(2, 63, 63, 63);
    // The DAC's 0 to 63 is stretched to 0 to 255, with the top byte always FF.
    std::array<std::uint32_t, 256> xrgb = kv::Xrgb8888(r.m.dac);
    std::array<std::uint16_t, 256> rgb565 = kv::Rgb565(r.m.dac);
    EXPECT_EQ(xrgb[0], 0xFF000000u);
    EXPECT_EQ(xrgb[1], 0xFFFF0081u); // 32 * 255 / 63 = 129
    // Red 31, green 0, blue 16 in five, six and five bits.
    EXPECT_EQ(rgb565[1], 0xF810);
    EXPECT_EQ(rgb565[2], 0xFFFF);

    kv::PictureWatch watch;
    // Nothing has been shown yet, so the first picture counts as changed.
    EXPECT_TRUE(watch.changed(r.m));
    watch.shown(r.m);
    EXPECT_FALSE(watch.changed(r.m));
    // The last pixel of the screen, so a comparison that stopped short would miss it.
    r.m.put(319, 199, 2);
    EXPECT_TRUE(watch.changed(r.m));
    std::vector<std::uint32_t> out(320 * 200);
    kv::ConvertPicture(r.m.vram.data(), xrgb, out.data(), 320);
    EXPECT_EQ(out.back(), 0xFFFFFFFFu);
    EXPECT_EQ(out.front(), 0xFF000000u);
    watch.shown(r.m);
    // A colour change alone counts, with every pixel as it was.
    r.m.setDac(3, 1, 1, 1);
    EXPECT_TRUE(watch.changed(r.m));
    watch.shown(r.m);
    // After forget() the same picture must be shown again.
    watch.forget();
    EXPECT_TRUE(watch.changed(r.m));
}

TEST(ScheduleClock, KeepsEachWaitsMomentAndStartsAfreshAfterAStall)
{
    // The slack is 100,000 us: how far real time may run ahead of the last moment reached before
    // the clock gives that moment up.
    kv::ScheduleClock clock(100'000);
    clock.reached(8'000);
    EXPECT_EQ(clock.at(9'500), 8'000);   // woke late: the game still sees the moment it asked for
    clock.reached(16'000);
    EXPECT_EQ(clock.at(16'100), 16'000);
    clock.reached(10'000);               // never back
    EXPECT_EQ(clock.value(), 16'000);
    EXPECT_EQ(clock.at(116'000), 16'000); // behind by the slack exactly: kept
    EXPECT_EQ(clock.restarts(), 0);
    EXPECT_EQ(clock.at(116'001), 116'001); // beyond it: afresh from now
    EXPECT_EQ(clock.restarts(), 1);
}

} // namespace
