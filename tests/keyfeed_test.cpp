// Keys of a real-time host through the key feed: every event reaches the
// keyboard port and stays there until the game has read it, so a tap that
// came and went within one pump of the host's events is still seen, as a
// slower finger's would be. On the headless machine's virtual clock.

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/headless/headless.h"
#include "platform/hostkit/keyfeed.h"

namespace {

namespace scan = kv::scan;

constexpr std::uint8_t Up(std::uint8_t make)
{
    return static_cast<std::uint8_t>(make | scan::BREAK);
}

struct Feed {
    // A limit far off, so the run does not end for want of a script.
    kv::HeadlessHost host{{}, {.maxFrames = std::nullopt, .maxMs = 1'000'000'000}};
    kv::Machine m{host, 1};
    kv::KeyFeed feed;

    // What the host does whenever it takes the system's events.
    void pump() { feed.apply(m, m.nowUs()); }
};

struct KeyEvent {
    bool down;
    std::uint8_t make;
};

TEST(KeyFeed, EveryEventTakenInOnePumpIsReadByTheGameInTurn)
{
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        std::vector<std::uint8_t> reads; // what successive port reads give
    };
    const Case cases[] = {
        {"a tap", {{true, scan::P}, {false, scan::P}}, {scan::P, Up(scan::P)}},
        {"two taps",
         {{true, scan::SPACE}, {false, scan::SPACE}, {true, scan::COMMA}, {false, scan::COMMA}},
         {scan::SPACE, Up(scan::SPACE), scan::COMMA, Up(scan::COMMA)}},
        {"a roll from one steering key to the other",
         {{true, scan::COMMA}, {true, scan::PERIOD}, {false, scan::COMMA}},
         {scan::COMMA, scan::PERIOD, Up(scan::COMMA)}},
        {"a held key's repeats", {{true, scan::SPACE}, {true, scan::SPACE}, {true, scan::SPACE}, {false, scan::SPACE}},
         {scan::SPACE, Up(scan::SPACE)}},
    };
    for (const Case& c : cases) {
        Feed f;
        for (const KeyEvent& e : c.events) {
            if (e.down)
                f.feed.down(f.m, e.make, 0);
            else
                f.feed.up(e.make);
        }
        std::vector<std::uint8_t> reads;
        // Pumps between the reads, as the window host's waits give them;
        // the last event stays on the port.
        for (std::size_t i = 0; i < c.reads.size() + 2; ++i) {
            f.pump();
            f.pump();
            reads.push_back(f.m.port60());
        }
        std::vector<std::uint8_t> expected = c.reads;
        expected.resize(c.reads.size() + 2, c.reads.back());
        EXPECT_EQ(reads, expected) << c.what;
        EXPECT_TRUE(f.feed.empty()) << c.what;
    }
}

TEST(KeyFeed, AnEventTheGameDoesNotReadGivesWayAfterTheHold)
{
    Feed f;
    // Frames of 8 ms: the hold is its shortest, a little longer than a frame.
    for (std::uint32_t frame = 1; frame <= 3; ++frame)
        f.feed.frameBegins(frame, frame * 8'000);
    ASSERT_EQ(f.feed.holdUs(), kv::KeyFeed::MIN_HOLD_US);

    f.feed.down(f.m, scan::PERIOD, 0);
    f.feed.up(scan::PERIOD);
    f.pump();
    std::int64_t shown = f.m.nowUs();
    f.m.sleepUntil(shown + kv::KeyFeed::MIN_HOLD_US - 1);
    f.pump();
    EXPECT_EQ(f.m.portByte(), scan::PERIOD);
    f.m.sleepUntil(shown + kv::KeyFeed::MIN_HOLD_US);
    f.pump();
    EXPECT_EQ(f.m.portByte(), Up(scan::PERIOD));
}

TEST(KeyFeed, TheHoldFollowsTheFramePeriodWithinItsBounds)
{
    kv::KeyFeed feed;
    feed.frameBegins(1, 0);
    feed.frameBegins(2, 100'000); // slow frames: a frame and 10 ms
    EXPECT_EQ(feed.holdUs(), 110'000);
    feed.frameBegins(4, 110'000); // not the next pass: a screen came between
    EXPECT_EQ(feed.holdUs(), 110'000);
    feed.frameBegins(5, 1'110'000); // too long for a frame
    EXPECT_EQ(feed.holdUs(), 110'000);
    feed.frameBegins(6, 1'118'000);
    EXPECT_EQ(feed.holdUs(), kv::KeyFeed::MIN_HOLD_US);
}

TEST(KeyFeed, ATapStaysOnThePortUntilAFrameReadsItHoweverLongTheFrames)
{
    // kveltrim 3000 plays frames of 306 ms (and 756 ms on the fortress): a
    // tap once gave way after 40 ms unread, and the next frame never saw it.
    for (std::int64_t frameUs : {306'000, 756'000, 8'196'000}) {
        Feed f;
        for (std::uint32_t frame = 1; frame <= 3; ++frame) {
            f.m.sleepUntil(frame * frameUs);
            f.feed.frameBegins(frame, f.m.nowUs());
        }
        EXPECT_EQ(f.feed.holdUs(), frameUs + 10'000) << frameUs;
        f.m.sleepUntil(3 * frameUs + 5'000); // just after the keyboard step of frame 3
        f.feed.down(f.m, scan::P, 0);
        f.feed.up(scan::P);
        for (std::int64_t at = 3 * frameUs + 5'000; at < 4 * frameUs; at += 20'000) {
            f.m.sleepUntil(at);
            f.pump();
            ASSERT_EQ(f.m.portByte(), scan::P) << frameUs << " us frames, " << at - 3 * frameUs << " us in";
        }
        f.m.sleepUntil(4 * frameUs);
        f.feed.frameBegins(4, f.m.nowUs());
        EXPECT_EQ(f.m.port60(), scan::P) << frameUs; // the keyboard step of frame 4
        f.pump();
        EXPECT_EQ(f.m.port60(), Up(scan::P)) << frameUs;
    }
}

TEST(KeyFeed, CharactersAreQueuedAtOnceAndHeldOffInputQueuesNone)
{
    Feed f;
    f.feed.down(f.m, *scan::forChar('Z'), 'y'); // the layout's character, not the key's place
    f.feed.down(f.m, *scan::forChar('Z'), 'y'); // a repeat types again
    f.feed.up(*scan::forChar('Z'));
    ASSERT_TRUE(f.m.kbhit());
    EXPECT_EQ(f.m.getch(), 'y');
    EXPECT_EQ(f.m.getch(), 'y');
    EXPECT_FALSE(f.m.kbhit());

    Feed held;
    held.m.holdInput(true);
    held.feed.down(held.m, scan::SPACE, ' ');
    held.feed.up(scan::SPACE);
    held.pump();
    EXPECT_EQ(held.m.rawPort60(), scan::SPACE);
    EXPECT_EQ(held.m.port60(), 0); // not for play
    held.pump();
    EXPECT_FALSE(held.m.kbhit());
    EXPECT_EQ(held.m.port60(), Up(scan::SPACE));
}

} // namespace
