#pragma once
// Random play on the headless host: a seeded player that presses and lets go
// of keys at random moments (Space and the steering keys most, sometimes P,
// Esc, Backspace and letters, and letters at the initials entry) plays one
// whole game per run, and after every frame the soak checks what the game
// relies on. Used by the short soak of the tests and by the long one of
// bench/ (kvsoak).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/datafiles.h"

namespace kv {
struct Game;
}

namespace kvsoak {

// One run: the game's arguments and the player's seed.
struct RunSetup {
    int speed = 33;        // MHz
    int level = 1;         // start level
    bool code = false;     // the 7-shot code K#
    std::uint64_t seed = 1;
    std::int64_t maxFrames = 2'000'000; // a game still running then is cut off
    // Called before the checks of every frame; a test breaks the record with
    // it to see the checks fail.
    std::function<void(kv::Game&)> tamper = nullptr;
};

struct Figures {
    std::int64_t frames = 0;
    int runs = 0;
    int gamesEnded = 0;               // by game over, Esc or the ending
    int gamesWon = 0;
    int cutOff = 0;                   // still running at maxFrames
    std::array<int, 17> highestLevel{}; // games by the highest level they reached
    int levelsPlayed = 0;             // levels entered, over all games
    std::int64_t failures = 0;        // invariant checks that failed
    std::vector<std::string> firstFailures; // the first few, with their frame

    void add(const Figures& other);
};

// Plays one run and adds what it saw to `figures`. HI.TBL lives in a
// temporary directory of its own and is checked after the run.
void SoakRun(const RunSetup& setup, const kv::DataFiles& data, Figures& figures);

// The data files the build made.
const kv::DataFiles& BuiltData();

} // namespace kvsoak
