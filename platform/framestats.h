#pragma once
// What --stats prints at exit: how closely the frames kept their schedule
// in real time, how often the picture was sent, and the CPU the run took.

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace kv {

class FrameStats {
public:
    // A pass of the frame loop began at `realUs`; the schedule had it at
    // `scheduledUs` (both on the same clock).
    void frameBegins(std::uint32_t frame, std::int64_t realUs, std::int64_t scheduledUs);
    void presented() { ++presents; }
    // A refresh of the display at `realUs` came due (with `missed` more
    // that went by while the process slept), and a new picture was shown
    // at it or not. Counted for play while frames run.
    void refreshed(std::int64_t realUs, std::int64_t missed, bool shown);

    // One line: frames, the mean frame period against the designed one, the
    // 99th percentile of a frame's lateness, presents per second, the share
    // of the display's refreshes in play that showed a new picture (at
    // `refreshHz`) and the share of one core the process used over `wallUs`.
    void print(std::ostream& out, std::int64_t wallUs, int refreshHz) const;

private:
    struct Sample {
        std::int64_t realUs;
        std::int64_t scheduledUs;
    };
    std::vector<Sample> plain;  // intervals between passes in a row, no screen between
    std::vector<std::int64_t> lateUs;
    std::uint32_t lastFrame = 0;
    std::int64_t lastRealUs = 0;
    std::int64_t lastScheduledUs = 0;
    std::uint32_t frames = 0;
    std::uint64_t presents = 0;
    std::int64_t playRefreshes = 0;
    std::int64_t playShown = 0;
};

} // namespace kv
