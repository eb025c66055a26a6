#pragma once
// The browser host: the screen on the page's <canvas>, the keyboard from the
// page's key events, and the game's waits as asynchronous sleeps, between
// which the browser runs the page. Pictures go out at the display's refresh:
// before the page runs, a changed picture asks for an animation frame, which
// shows the newest picture of that moment.
//
// Its clock is the game's own schedule: it moves on by exactly the waits the
// game asks for, and the host sleeps whenever that schedule is ahead of real
// time. A late wake-up (browsers round short timers up to a few ms) is made
// up in the following waits, so the game keeps its designed pace; only after
// a long stall (a hidden tab) does the schedule start afresh. Keys are taken
// in at whole milliseconds of that clock, so a game played here with a seed
// is the same game as a headless run of the same seed with the same keys at
// the same moments.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "platform/hostkit/focuspause.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/hostkit/picture.h"
#include "platform/hostkit/schedule.h"

namespace kv {

class WebHost : public Host {
public:
    WebHost();

    void attach(Machine& machine) override;
    std::int64_t nowUs() override { return schedule.value(); }
    void sleepUntil(std::int64_t us) override;
    void frameBegins(std::uint32_t frame) override;
    void graphicsMode(bool on) override;
    // A page is never closed from inside; the browser just stops it.
    bool quitRequested() override { return false; }

    // A key of the page went down or up; applied at the game's next wait.
    void keyEvent(std::uint8_t make, std::uint8_t ch, bool down);
    // The page lost the focus: every key still down is let go.
    void releaseAll();
    // The player left the page (another window, a hidden tab) or came back:
    // left in play, the next pass of the frame loop pauses the game, as a
    // tap of P would.
    void pageAway(bool left) { focusPause.away(left); }

    // The page's animation frame: the newest picture goes on the canvas if
    // it changed since the last one shown, whatever the game is doing (a
    // frame, a wait, a blocking screen); true when one was drawn.
    bool showNewest();

    // A replay that must end here, before the game would be ended from
    // outside (which this build cannot unwind): `over` says why, or gives
    // nothing while the replay goes on; `quitAtWait` is the wait at which
    // the demo's run was ended from outside, if it was. Once over, the
    // page is told and the game stops.
    void watchReplay(std::function<std::string()> over, std::optional<std::uint64_t> quitAtWait);

    // Whether the game is asking for initials, read before each turn of
    // the page: the page is told when that changes (its touch controls
    // offer letters only then).
    void watchEntry(std::function<bool()> open) { entryOpen = std::move(open); }

    // The page met an error it cannot go on from and says so: the game
    // stops in its next wait and shows no more pictures (a saved table is
    // already in the browser's storage).
    void stop() { stopped = true; }

    // The high-score table file: whenever the game has written it anew, its
    // bytes are copied to the browser's storage.
    void keepTable(std::filesystem::path file);
    void checkTable();
    // Another tab stored a table: the file takes it (with this tab's new
    // entries the browser does not keep yet), so the title's table page
    // shows it and the game's next save merges this tab's new entries into it.
    void takeStoredTable();

    // Between runs: sleeps until a key goes down (and up again).
    void waitForKey();

    // For the page's test hooks: freeze the picture at the next whole
    // millisecond and tell which (-1 until then) and the game's state there,
    // thaw it again; the keys applied so far with their moments and the
    // game's state now, as JSON; the times the schedule had to start afresh.
    void freeze();
    void thaw();
    std::int64_t frozenAtMs() const { return frozen ? frozenMs : -1; }
    const std::string& frozenState() const { return frozenStateJson; }
    std::string inputLog() const;
    std::string state() const;
    int restarts() const { return schedule.restarts(); }

private:
    struct KeyEvent {
        std::uint8_t make;
        std::uint8_t ch;
        bool down;
    };
    struct AppliedKey {
        std::int64_t ms;
        std::uint8_t make;
        bool down;
    };

    std::int64_t realUs() const;
    void applyKeys();
    void logPort();
    bool present(bool force);

    Machine* m = nullptr;
    double startMs;
    // Behind real time by more than this (a hidden tab, a stall), the
    // schedule starts afresh rather than racing to catch up.
    static constexpr std::int64_t MAX_LAG_US = 250'000;
    ScheduleClock schedule{MAX_LAG_US};
    std::int64_t lastYieldUs = 0;
    bool graphics = false;

    std::deque<KeyEvent> pending;             // from the page, not yet fed
    KeyFeed feed;
    FocusPause focusPause;
    bool stopped = false;
    void checkReplay();
    std::function<std::string()> replayOver;
    std::optional<std::uint64_t> replayQuitAt;
    std::uint64_t replayWaits = 0;
    std::function<bool()> entryOpen;
    bool entryShown = false;
    std::array<bool, 128> pageDown{};         // as the page last told
    std::uint8_t loggedPort = 0;
    std::vector<AppliedKey> applied;          // the port's changes, with their moments

    bool freezeWanted = false;
    bool frozen = false;
    std::int64_t frozenMs = -1;
    std::string frozenStateJson;

    bool pictureAsked = false;                // an animation frame is on its way
    PictureWatch shown;
    std::int64_t stillSinceUs = 0;            // the clock when the picture last changed, or a real wait ended
    std::array<std::uint8_t, 64000 * 4> rgba{};

    std::filesystem::path tableFile;
    std::vector<std::uint8_t> tableSeen;      // the file as last sent to the browser's storage
    std::vector<std::uint8_t> tableKept;      // what that storage holds, as this tab knows
    std::int64_t nextTableCheckUs = 0;
};

} // namespace kv
