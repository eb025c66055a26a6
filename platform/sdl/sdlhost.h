#pragma once
// The window host: the screen in an SDL2 window (platform/sdl/sdlview.h),
// the keyboard as set-1 scan codes through the player's bindings, fed
// through a KeyFeed so no tap is lost, game controllers as keys, and the
// game's schedule kept in real time. The process sleeps whenever the game
// waits. The picture goes out at the display's refresh, the newest one each
// time, from inside the game's waits: a present that takes longer than the
// wait has left makes that frame late, and the schedule makes it up in the
// next.
//
// The clock the game reads runs on the schedule, not on the wall: a wait
// ends at the moment asked for, however late the process woke, so each
// frame's deadline is counted from the one before and a late wake-up or a
// present is made up in the next frame. Once the process is far behind (it
// was stopped, or the machine starved it) the schedule starts afresh from
// the present moment instead of rushing to catch up.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "machine/host.h"
#include "platform/framestats.h"
#include "platform/hostkit/focuspause.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/hostkit/schedule.h"
#include "platform/runlimits.h"
#include "platform/sdl/sdlpads.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/sdlview.h"
#include "platform/sdl/windowoptions.h"
#include "platform/sdl/x11errors.h"

namespace kv {

class SdlHost : public Host {
public:
    SdlHost(const Settings& settings, RunLimits limits);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False (with the reason) when there is no display to open a window on.
    bool ok(std::string& error) const;
    // The window could not be opened when the first picture was due, which
    // ended the run.
    bool failed() const { return windowFailed; }

    void attach(Machine& machine) override { m = &machine; }
    std::int64_t nowUs() override;
    void sleepUntil(std::int64_t us) override;
    void awaitKey(std::int64_t us) override;
    void frameBegins(std::uint32_t frame) override;
    void graphicsMode(bool on) override;
    bool quitRequested() override;

    // Told the window's state when fullscreen was toggled, and at the end
    // of the run (its size and place), to keep it in the settings file.
    std::function<void(const WindowOptions&)> remember;

    // How many pictures were sent.
    std::uint64_t presents() const { return presentCount; }

    // Falling behind the schedule by more than this starts it afresh.
    static constexpr std::int64_t SCHEDULE_SLACK_US = 100'000;
    static constexpr std::int64_t PUMP_PERIOD_US = 2'000;
    // How long before the display's next refresh a present in step with it
    // is asked for.
    static constexpr std::int64_t VSYNC_MARGIN_US = 2'000;
    // How long a wait for a key sleeps at most without an event, so that a
    // quit signal or a time limit is seen.
    static constexpr int KEY_WAIT_MS = 250;

private:
    std::int64_t realUs() const;
    void pumpEvents();
    void handleKey(const SDL_KeyboardEvent& key, bool down);
    void handleWindow(const SDL_WindowEvent& event);
    void present();
    void showPicker();
    void screenshot();

    // SDL ends after everything that uses it (members go in reverse order).
    // With the window destroyed from outside nothing is torn down: every
    // call on it would fail, and Xlib's own handler, which SDL puts back,
    // ends the process on the first failure.
    struct SdlQuit {
        ~SdlQuit()
        {
            if (!DisplayLost())
                SDL_Quit();
        }
    };

    SdlQuit sdlQuit;
    Machine* m = nullptr;
    WindowOptions options;
    Bindings keys;
    RunLimits limits;
    std::string startError;
    SdlView view;
    KeyFeed feed;
    SdlPads pads;
    FrameStats stats;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ScheduleClock schedule{SCHEDULE_SLACK_US}; // the game's clock
    std::int64_t presentPeriodUs = 1'000'000 / 60;
    std::int64_t nextPresentUs = 0;
    std::int64_t lastPumpUs = -PUMP_PERIOD_US;
    std::uint64_t presentCount = 0;
    bool graphics = false;
    bool quit = false;
    bool windowFailed = false;
    FocusPause focusPause;
    char shownPicker = 0;
    int shots = 0;
};

} // namespace kv
