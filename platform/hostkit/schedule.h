#pragma once
// The game's clock in real time, as the window and the page keep it: it
// shows each moment the game waits for, however late the process woke, so
// a late wake-up or a present is made up in the next frame and the game
// never drifts slow; once it lags real time by more than its slack (the
// process was stopped or starved, a tab hidden) it starts afresh from the
// present moment instead of rushing to catch up.

#include <algorithm>
#include <cstdint>

namespace kv {

class ScheduleClock {
public:
    explicit ScheduleClock(std::int64_t slackUs) : slack(slackUs) {}

    // The clock with real time at `realUs`: started afresh there if it lags
    // by more than the slack.
    std::int64_t at(std::int64_t realUs)
    {
        if (realUs - scheduleUs > slack) {
            scheduleUs = realUs;
            ++restartCount;
        }
        return scheduleUs;
    }
    // A wait for `us` is over: the clock shows that moment.
    void reached(std::int64_t us) { scheduleUs = std::max(scheduleUs, us); }

    std::int64_t value() const { return scheduleUs; }
    // How often it started afresh.
    int restarts() const { return restartCount; }

private:
    std::int64_t slack;
    std::int64_t scheduleUs = 0;
    int restartCount = 0;
};

} // namespace kv
