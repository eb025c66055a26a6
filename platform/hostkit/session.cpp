#include "platform/hostkit/session.h"

#include <algorithm>
#include <utility>

namespace kv {

Session::Session(RunSettings runSettings, std::uint64_t seed,
                 const std::function<void(Machine&, RunSettings&)>& prepare)
    : m(host, seed), settings(std::move(runSettings))
{
    if (prepare)
        prepare(m, settings);
    game = std::thread([this] { gameBody(); });
}

Session::~Session()
{
    finish();
}

void Session::finish()
{
    if (!done) {
        quit();
        while (!done)
            step();
    }
    if (game.joinable())
        game.join();
}

void Session::gameBody()
{
    {
        std::unique_lock<std::mutex> held(lock);
        turnChanged.wait(held, [this] { return gameTurn; });
    }
    try {
        exitStatus = GameMain(m, settings);
    } catch (...) {
        // Carried over to the host's stack, which the failure ends.
        failure = std::current_exception();
        exitStatus = EXIT_FAILED;
    }
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
        gameTurn = false;
    }
    turnChanged.notify_all();
}

void Session::step()
{
    if (done)
        return;
    {
        std::lock_guard<std::mutex> held(lock);
        gameTurn = true;
        ++steps;
    }
    turnChanged.notify_all();
    {
        std::unique_lock<std::mutex> held(lock);
        turnChanged.wait(held, [this] { return !gameTurn; });
    }
    if (failure)
        std::rethrow_exception(std::exchange(failure, nullptr));
}

void Session::yieldToHost()
{
    {
        std::lock_guard<std::mutex> held(lock);
        gameTurn = false;
    }
    turnChanged.notify_all();
    std::unique_lock<std::mutex> held(lock);
    turnChanged.wait(held, [this] { return gameTurn; });
}

void Session::runUntil(std::int64_t us)
{
    targetUs = us;
    toPicture = false;
    step();
}

bool Session::runUntilPicture(std::int64_t limitUs)
{
    atStep.shown(m);
    targetUs = limitUs;
    toPicture = true;
    step();
    toPicture = false;
    return atStep.changed(m);
}

bool Session::pictureStop() const
{
    return toPicture && atStep.changed(m);
}

void Session::keyDown(std::uint8_t make, std::uint8_t ch)
{
    feed.down(m, make, ch);
    keysGiven = true;
}

void Session::keyUp(std::uint8_t make)
{
    feed.up(make);
    keysGiven = true;
}

void Session::quit()
{
    quitting = true;
}

void Session::GameHost::sleepUntil(std::int64_t us)
{
    Session& s = session;
    // As the headless host does: the game may have read the port since it
    // last waited, so the feed's next event goes on it now.
    s.feed.apply(s.m, clockUs);
    while (!s.quitting && (us >= s.targetUs || s.pictureStop())) {
        // Stopped inside this wait, at the host's moment (or, for a new
        // picture, where the wait begins).
        clockUs = std::max(clockUs, std::min(us, s.targetUs));
        s.yieldToHost();
        // Keys given meanwhile come in at the moment the game stopped, as a
        // script's timed keys do.
        if (s.keysGiven) {
            s.keysGiven = false;
            s.feed.apply(s.m, clockUs);
        }
    }
    clockUs = std::max(clockUs, us);
    s.feed.apply(s.m, clockUs);
}

void Session::GameHost::frameBegins(std::uint32_t frame)
{
    session.feed.frameBegins(frame, clockUs);
    session.feed.apply(session.m, clockUs);
}

} // namespace kv
