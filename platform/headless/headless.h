#pragma once
// The headless host: no window, a virtual clock that advances only when the
// game waits or polls, input and dumps from a script. Runs as fast as the
// CPU allows; the same arguments, seed and script give the same run.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/headless/script.h"
#include "platform/host.h"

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

    // A dump could not be written.
    bool failed() const { return dumpFailed; }

private:
    void apply(const ScriptEvent& event);
    void eventDone();

    Machine* m = nullptr;
    std::int64_t clockUs = 0;
    std::vector<ScriptEvent> frameEvents; // in frame order, file order within a frame
    std::vector<ScriptEvent> timeEvents;  // in time order, file order within a moment
    std::size_t nextFrameEvent = 0;
    std::size_t nextTimeEvent = 0;
    std::size_t eventsLeft = 0;
    RunLimits limits;
    bool quit = false;
    bool dumpFailed = false;
};

} // namespace kv
