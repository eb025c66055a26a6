#pragma once
// Verification: a claimed game replayed on the headless host with the same
// game library and the same replay as --play, in a pool of worker threads.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "demo/demo.h"
#include "game/datafiles.h"
#include "platform/hostkit/demorun.h"

namespace kvserver {

struct Verdict {
    kv::DemoReplay replay;
    std::int64_t virtualMs = 0; // the replay's clock at its end: how long the run took to play
};

// Replays `demo` to its end, as long as it takes but no further than
// `maxMs` of the game's own time (a replay stopped there is stoppedEarly),
// and no more frames than the demo has.
Verdict Verify(const kv::Demo& demo, const kv::DataFiles& data, std::int64_t maxMs);

// The fields this build's demo checks hash, by name, in order.
std::vector<std::string> BuildFields(const kv::DataFiles& data);

// Worker threads that take jobs from a bounded queue.
class VerifyPool {
public:
    VerifyPool(int workers, std::size_t queue);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // Runs `job` on a worker and returns once it is done; false at once,
    // without running it, when no worker is free and `queue` jobs are
    // already waiting for one.
    bool Run(const std::function<void()>& job);

private:
    void Work();

    std::size_t capacity;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> waiting;
    std::size_t idle = 0; // workers waiting for a job
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace kvserver
