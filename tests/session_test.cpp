// The steppable session: the game on its own stack, stopped at the moments
// the host asks for, with keys coming in where it stopped, as the headless
// host's script gives them.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/headless.h"
#include "platform/hostkit/session.h"
#include "rig.h"

namespace {

using kvtest::TempDir;

kv::RunSettings Settings(const TempDir& dir)
{
    kv::RunSettings settings;
    settings.args = {"33"};
    settings.dataDirs = {KV_DATA_DIR};
    settings.hiscoreFile = dir / "HI.TBL";
    return settings;
}

// The headless host's state dump at `ms` with this script before it.
std::string HeadlessState(const TempDir& dir, const std::string& script, int ms)
{
    std::string error;
    // The script passed in must end with a newline, because the dump line is appended straight
    // after it. For ms = 4000 the added lines are a state dump at t4000 and a quit at t4001, and
    // the quit is what lets GameMain return.
    std::string text = script + "t" + std::to_string(ms) + " state " + (dir / "state.json").string() + "\nt" +
                       std::to_string(ms + 1) + " quit\n";
    auto events = kv::ParseScript(text, error);
    kv::HeadlessHost host(*events, {});
    kv::Machine m(host, 5);
    kv::GameMain(m, Settings(dir));
    std::vector<std::uint8_t> bytes = kvtest::ReadBytes(dir / "state.json");
    return {bytes.begin(), bytes.end()};
}

TEST(Session, StopsAtTheMomentAskedForAndGoesOnFromThere)
{
    TempDir dir;
    kv::Session session(Settings(dir), 5);
    // The clock must read exactly the moment asked for, even when it falls between frames such as
    // 16'666. One second is asked for twice, since a repeated moment must leave the clock where it
    // is.
    for (std::int64_t us : {0LL, 16'666LL, 1'000'000LL, 1'000'000LL, 2'500'000LL}) {
        session.runUntil(us);
        EXPECT_EQ(session.nowUs(), us);
        EXPECT_FALSE(session.ended());
    }
}

TEST(Session, KeysComeInWhereItStoppedAsAScriptsTimedKeysDo)
{
    TempDir dir;
    // Start a game, fire, steer: the state at 4 s is the headless run's.
    std::string script = "t500 down SPACE\nt550 up SPACE\nt3000 down SPACE\nt3050 down COMMA\nt3100 up SPACE\n"
                         "t3600 up COMMA\n";
    std::string headless = HeadlessState(dir, script, 4000);
    ASSERT_FALSE(headless.empty());

    kv::Session session(Settings(dir), 5);
    struct Key {
        std::int64_t ms;
        std::uint8_t make;
        bool down;
    };
    // Entries must be in ascending time, because each one runs the session forward to its moment
    // before the key goes in. They repeat the script's lines one for one, so a change to either
    // needs the same change in the other.
    for (Key key : {Key{500, kv::scan::SPACE, true}, {550, kv::scan::SPACE, false}, {3000, kv::scan::SPACE, true},
                    {3050, kv::scan::COMMA, true}, {3100, kv::scan::SPACE, false}, {3600, kv::scan::COMMA, false}}) {
        session.runUntil(key.ms * 1000);
        if (key.down)
            session.keyDown(key.make, static_cast<std::uint8_t>(kv::scan::charOf(key.make)));
        else
            session.keyUp(key.make);
    }
    // 4'000'000 microseconds is the 4000 ms of the dump. Both runs use seed 5 and the same
    // settings, so the texts can be compared whole.
    session.runUntil(4'000'000);
    EXPECT_EQ(session.machine().stateSource(), headless);
}

TEST(Session, RunsUntilTheNextPicture)
{
    TempDir dir;
    kv::Session session(Settings(dir), 5);
    session.runUntil(1'000'000);
    int pictures = 0;
    std::int64_t last = session.nowUs();
    for (int n = 0; n < 10; ++n) {
        // Copies are needed because the machine changes its memory in place. A picture counts as
        // new when either the pixels or the palette differ, so a palette change alone is enough.
        std::array<std::uint8_t, kv::VRAM_SIZE> before = session.machine().vram;
        auto dacBefore = session.machine().dac;
        if (session.runUntilPicture(last + 10'000'000)) {
            ++pictures;
            EXPECT_TRUE(session.machine().vram != before || session.machine().dac != dacBefore);
        }
        EXPECT_GE(session.nowUs(), last);
        last = session.nowUs();
    }
    // The title's stars move: every step ends at a new picture, well before the limit.
    EXPECT_EQ(pictures, 10);
    // All ten steps together take less than the limit given to one, so no step came near its own
    // limit.
    EXPECT_LT(last, 1'000'000 + 10'000'000);
}

TEST(Session, EscAtTheTitleEndsTheRunAndTheTableIsWritten)
{
    TempDir dir;
    kv::Session session(Settings(dir), 5);
    session.runUntil(500'000);
    session.keyDown(kv::scan::ESC, 27);
    session.keyUp(kv::scan::ESC);
    // A minute is only a ceiling: the run has to end by itself somewhere before it.
    session.runUntil(60'000'000);
    EXPECT_TRUE(session.ended());
    EXPECT_EQ(session.status(), 0);
    EXPECT_EQ(kvtest::ReadBytes(dir / "HI.TBL").size(), 70u);
}

TEST(Session, AFailureOnTheGamesStackReachesTheHost)
{
    TempDir dir;
    kv::RunSettings settings = Settings(dir);
    // The hook runs inside the game, so its exception has to cross from the game's stack to the
    // caller of runUntil. Afterwards the session counts as ended, with the failure status.
    settings.gameReady = [](kv::Game&) { throw std::runtime_error("out of memory"); };
    kv::Session session(settings, 5);
    EXPECT_THROW(session.runUntil(1'000'000), std::runtime_error);
    EXPECT_TRUE(session.ended());
    EXPECT_EQ(session.status(), kv::EXIT_FAILED);
}

} // namespace
