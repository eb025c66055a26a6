#pragma once
// The host: what brings the emulated machine to life on the real system.
// The game never sees past this interface; the SDL window and the headless
// virtual-clock host both implement it.

#include <cstdint>
#include <optional>

namespace kv {

class Machine;

// The bounds of the moments a run can be given from outside: frames are
// counted in 32 bits, and milliseconds stay far enough below the limit of the
// 64-bit microsecond clock that no sum or product of them overflows (this is
// about 31 years).
constexpr std::int64_t MAX_FRAME_NUMBER = 0xFFFFFFFF;
constexpr std::int64_t MAX_RUN_MS = 1'000'000'000'000;

// Limits that end a run as a window close does.
struct RunLimits {
    std::optional<std::int64_t> maxFrames;
    std::optional<std::int64_t> maxMs;
};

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

    // A pass of the frame loop is about to run its keyboard step.
    virtual void frameBegins(std::uint32_t frame) = 0;

    // The game switched between the graphics screen and the text console.
    virtual void graphicsMode(bool on) = 0;

    // Set once the run is to end from outside (window closed, signal,
    // end of a script, a frame or time limit).
    virtual bool quitRequested() = 0;
};

} // namespace kv
