#pragma once
// The headless host: no window, a virtual clock that advances only when the
// game waits or polls, input and dumps from a script. Runs as fast as the
// CPU allows; the same arguments, seed and script give the same run.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "machine/host.h"
#include "platform/headless/script.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/runlimits.h"

namespace kv {

class HeadlessHost : public Host {
public:
    HeadlessHost(std::vector<ScriptEvent> script, RunLimits limits);

    void attach(Machine& machine) override { m = &machine; }
    std::int64_t nowUs() override { return clockUs; }
    void sleepUntil(std::int64_t us) override;
    void frameBegins(std::uint32_t frame) override;
    void graphicsMode(bool) override {}
    bool quitRequested() override;

    // A demo, not the script, gives the keys: however long the demo waits
    // without a frame (a pause, an idle title or initials entry), a key it
    // holds comes, so the run is never stopped as stalled.
    void keysFromDemo() { stallStop = false; }

    // A dump could not be written.
    bool failed() const { return dumpFailed; }
    // After the run: whether it ended with script events that never came due
    // (other than those a frame or time limit or a signal cut off on
    // purpose), or stopped because it could no longer progress; each is
    // explained on `err`.
    bool unfinished(std::ostream& err) const;

    // With no timed event left no key can arrive any more, so a run that has
    // gone this long without a frame waits for good (at the title, the
    // initials entry or the pause): its frame events and its frame limit can
    // never come due. Without --max-ms a scripted run is stopped there.
    static constexpr std::int64_t STALL_US = 10 * 60 * 1'000'000LL;

private:
    void apply(const ScriptEvent& event);
    // The key feed's next events onto the port, as far as the game has read it.
    void showKeys();
    void eventDone();

    Machine* m = nullptr;
    KeyFeed feed;
    std::int64_t clockUs = 0;
    // The frame events in frame order, then from firstTimeEvent on the timed
    // ones in time order; file order within a moment.
    std::vector<ScriptEvent> events;
    std::size_t firstTimeEvent = 0;
    std::size_t nextFrameEvent = 0;
    std::size_t nextTimeEvent = 0;
    std::size_t eventsLeft = 0;
    RunLimits limits;
    std::int64_t lastProgressUs = 0; // the last frame start or timed event
    bool quit = false;
    bool limitReached = false;       // --max-frames or --max-ms ended the run
    bool stalled = false;            // stopped after STALL_US without progress
    bool stallStop = true;           // a script gives the keys: a stall can be told
    bool dumpFailed = false;
};

} // namespace kv
