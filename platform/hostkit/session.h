#pragma once
// A steppable session: the game's run sequence on a stack of its own (a
// thread that is handed control strictly in turn with its host, so only one
// of them ever runs), on a virtual clock that moves only as the game waits.
// The host asks it to run until a moment or until the next picture and gets
// control back with the game waiting there; between two steps it feeds keys
// and reads the machine's picture. The game's own blocking code (its waits,
// polls and blocking screens) is left as it is.
//
// Keys given between two steps come in at the moment the session stopped,
// through a KeyFeed, exactly as the headless host feeds a script's timed
// keys: a session stepped to the moments of a script's events shows the
// pictures and the state a headless run of that script shows there.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "driver/run.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/hostkit/picture.h"

namespace kv {

class Session {
public:
    // Starts the run with `settings` and `seed`; the game takes its first
    // step at the first run call. Hooks in `settings` run on the game's
    // stack, while the host waits.
    // `prepare` is called with the session's machine and the settings
    // before the run starts, to put taps on the machine (a demo's).
    Session(RunSettings settings, std::uint64_t seed,
            const std::function<void(Machine&, RunSettings&)>& prepare = {});
    // Ends a run still going as a window close does (the table saved, a
    // demo ended) and waits for it.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the game until its clock reaches `us` (it is then waiting at that
    // moment) or until the run ends.
    void runUntil(std::int64_t us);
    // Runs the game until its picture differs from the one the last step
    // ended with, or until `limitUs`; true for a new picture.
    bool runUntilPicture(std::int64_t limitUs);

    // Keys, given while the game waits; they come in as its clock stands.
    void keyDown(std::uint8_t make, std::uint8_t ch);
    void keyUp(std::uint8_t make);
    // The feed itself, for keys given through it (a pad's).
    KeyFeed& keys()
    {
        keysGiven = true;
        return feed;
    }

    // Ends the run from outside at the game's next wait.
    void quit();
    // Ends the run from outside and waits until it is over (the machine
    // stays, to be looked at).
    void finish();

    // The machine, to read its picture between steps.
    Machine& machine() { return m; }
    std::int64_t nowUs() const { return host.clockUs; }
    bool ended() const { return done; }
    // The run's exit status, once it has ended.
    int status() const { return exitStatus; }
    // Steps handed to the game so far.
    std::uint64_t handOvers() const { return steps; }

private:
    // The game's side of the machine: its waits stop at the host's target.
    struct GameHost : Host {
        explicit GameHost(Session& s) : session(s) {}
        void attach(Machine&) override {}
        std::int64_t nowUs() override { return clockUs; }
        void sleepUntil(std::int64_t us) override;
        void frameBegins(std::uint32_t frame) override;
        void graphicsMode(bool) override {}
        bool quitRequested() override { return session.quitting; }

        Session& session;
        std::int64_t clockUs = 0;
    };

    void gameBody();
    // On the game's stack: the host's turn until it hands the game the next.
    void yieldToHost();
    void step();
    bool pictureStop() const;

    GameHost host{*this};
    Machine m;
    KeyFeed feed;
    RunSettings settings;

    std::mutex lock;
    std::condition_variable turnChanged;
    bool gameTurn = false;
    bool done = false;
    bool quitting = false;
    bool keysGiven = false;        // keys came in while the game was stopped
    std::int64_t targetUs = 0;
    bool toPicture = false;
    PictureWatch atStep;           // the picture as the step began
    int exitStatus = 0;
    std::exception_ptr failure;
    std::uint64_t steps = 0;
    std::thread game;
};

} // namespace kv
