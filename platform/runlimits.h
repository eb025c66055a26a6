#pragma once
// The limits the command line can put on a run; the hosts end the run as a
// window close does once one is reached.

#include <cstdint>
#include <optional>

namespace kv {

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

} // namespace kv
