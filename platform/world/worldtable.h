#pragma once
// A run played on a world table: the session the launcher asks for as the
// run starts (its seed seeds the run), and the games sent as they end, each
// with the run's demo so far, on a thread of their own so the game never
// waits on the network. A failure is one console line; it never stops the
// game or touches the local table.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "demo/demo.h"
#include "platform/world/board.h"

namespace kv {

struct WorldSession {
    std::string url;   // the server, without a trailing "/"
    std::string token; // the session the server gave
    std::uint64_t seed = 0;
    std::chrono::steady_clock::time_point opened; // as its answer came
};

// How long the launcher waits for a session before the run plays without.
constexpr std::chrono::milliseconds SESSION_WAIT{2000};
// How long a game's sending may take: the server answers once it has
// replayed the game.
constexpr std::chrono::milliseconds SEND_WAIT{60000};

// Asks `url` for a session for `board`, waiting at most SESSION_WAIT;
// nullopt with the reason in `why` when none came.
std::optional<WorldSession> OpenWorldSession(const std::string& url, const WorldBoard& board, std::string& why);

// Sends the games of a run on a session, in order, one at a time, on its
// own thread; says each result on one line (`out` for a listing, `err` for
// a failure).
class WorldSender {
public:
    WorldSender(WorldSession session, std::ostream& out, std::ostream& err);
    // Sends what is queued yet, then stops; says so first when that waits.
    ~WorldSender();
    WorldSender(const WorldSender&) = delete;
    WorldSender& operator=(const WorldSender&) = delete;

    // A game is over: `soFar` is the run's demo up to it, `playedUs` the
    // time the run had played then. The server takes no game sooner than it
    // could have been played, so it is sent once that much time has passed
    // since the session opened (at once in a window, which plays in real
    // time; a headless run's virtual clock runs ahead).
    void send(Demo soFar, std::string initials, std::int64_t playedUs);

private:
    struct Game {
        std::string json;
        std::chrono::steady_clock::time_point notBefore;
    };
    void Sending();
    void Say(std::ostream& to, const std::string& line);

    WorldSession session;
    std::ostream& out;
    std::ostream& err;
    std::mutex lock;
    std::condition_variable queued;
    std::deque<Game> games;
    bool sending = false; // a game is on its way
    bool closing = false;
    std::thread sender; // last: started once the rest is set
};

} // namespace kv
