#pragma once
// What the machine needs from a host: a clock, a way to wait, and word of the
// frames, the screen mode and a quit from outside. A host brings the machine
// to life on the real system (the SDL window, the headless virtual clock, the
// browser); the game never sees past this interface.

#include <cstdint>

namespace kv {

class Machine;

class Host {
public:
    virtual ~Host() = default;

    // The machine this host feeds with keys and shows on screen.
    virtual void attach(Machine& machine) = 0;

    // Microseconds since the program started, on the host's clock
    // (real time in a window, virtual time headless).
    virtual std::int64_t nowUs() = 0;

    // Block until the clock reaches `us`, handling input and presenting the
    // picture meanwhile. Never spins: a window host sleeps, the headless host
    // just advances its clock.
    virtual void sleepUntil(std::int64_t us) = 0;

    // As sleepUntil, for a poll of a loop that only a key ends (the pause):
    // a host that can may sleep past `us` until input or an event comes.
    virtual void awaitKey(std::int64_t us) { sleepUntil(us); }

    // A pass of the frame loop is about to run its keyboard step.
    virtual void frameBegins(std::uint32_t frame) = 0;

    // The game switched between the graphics screen and the text console.
    virtual void graphicsMode(bool on) = 0;

    // Set once the run is to end from outside (window closed, signal,
    // end of a script, a frame or time limit).
    virtual bool quitRequested() = 0;
};

} // namespace kv
