/*
 * Replays a demo on a fresh headless host and machine to reach a verdict, and spreads such work
 * over a fixed set of threads. Run queues a wrapper round the caller's job and blocks on a promise
 * until a thread in Work has run it, so callers get the result or the exception in their own
 * thread. The queue, idle count and stop flag are shared under one lock.
 */
#include "server/verify.h"

#include <future>

#include "demo/statehash.h"
#include "game/game.h"
#include "hiscore/highscore.h"
#include "platform/headless/headless.h"

namespace kvserver {

Verdict Verify(const kv::Demo& demo, const kv::DataFiles& data, std::int64_t maxMs)
{
    Verdict verdict;
    // Frames count from 0, so a demo ending at frame 99 gets 100.
    std::int64_t frames = demo.end ? std::int64_t{demo.end->frame} + 1 : 1;
    kv::HeadlessHost host({}, {.maxFrames = frames, .maxMs = std::min(maxMs, kv::MAX_RUN_MS)});
    host.keysFromDemo();
    kv::Machine m(host, demo.seed);
    kv::RunSettings settings;
    settings.builtInData = &data;
    verdict.replay = kv::ReplayDemo(m, demo, settings);
    verdict.virtualMs = host.nowUs() / 1000;
    return verdict;
}

std::vector<std::string> BuildFields(const kv::DataFiles& data)
{
    kv::HeadlessHost host({}, {});
    kv::Machine m(host, 0);
    std::unique_ptr<kv::HighScore> table = kv::HighScore::InMemory(std::nullopt);
    auto game = std::make_unique<kv::Game>(m, *table, data);
    return kv::HashState(*game).fields;
}

VerifyPool::VerifyPool(int workers, std::size_t queue) : capacity(queue)
{
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] { Work(); });
}

VerifyPool::~VerifyPool()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
        t.join();
}

bool VerifyPool::Run(const std::function<void()>& job)
{
    std::promise<void> done;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Idle workers still count until they wake: with a capacity of 2 and one idle, a third job
        // may wait, a fourth is refused.
        if (waiting.size() >= capacity + idle)
            return false;
        // Capturing by reference works because Run doesn't return before the promise is set.
        waiting.push_back([&job, &done] {
            try {
                job();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
    }
    wake.notify_one();
    done.get_future().get();
    return true;
}

void VerifyPool::Work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(lock);
            ++idle;
            wake.wait(hold, [this] { return stopping || !waiting.empty(); });
            --idle;
            // Stopping alone doesn't end a worker; jobs already queued are run first.
            if (waiting.empty())
                return;
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        job();
    }
}

} // namespace kvserver
