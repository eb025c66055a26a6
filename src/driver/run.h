#pragma once
// driver/: run sequence, frame loop, level change and ending, the top floor;
// it calls every folder below it in the order of a frame.
//
// The run sequence: start-up, the endless cycle of title and game, and quit.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace kv {

struct Game;
struct DataFiles;

struct RunSettings {
    std::vector<std::string> args;                // the game's own arguments
    std::vector<std::filesystem::path> dataDirs;  // searched for the data files, in order
    // The data files' bytes carried by the program itself (a libretro core),
    // used instead of searching the directories.
    const DataFiles* builtInData = nullptr;
    std::filesystem::path hiscoreFile = "HI.TBL";
    // A replay's table is kept in memory, from the demo's HI.TBL bytes (none:
    // the demo's run found no table), and no file is read or written.
    bool tableInMemory = false;
    std::optional<std::vector<std::uint8_t>> tableBytes;
    // Called once the game is set up, just before the first title: a demo
    // or a test watches (and a test plays) the real run from here.
    std::function<void(Game&)> gameReady;
    // Called as each title begins, before a game (a host that takes new
    // arguments for the next game ends the run there), and once the run is
    // over with the game still there (its table's last entries in it).
    std::function<void()> titleBegins;
    // Called as each title ends on a key: a game starts, or Esc ends the run.
    std::function<void()> titleEnds;
    std::function<void(Game&)> gameEnds;
    // Called as each game's play is over (the initials entered, before an
    // ending): a replay counts the games of the run and their scores.
    std::function<void(const Game&)> playEnded;
};

// Exit statuses. When several apply, the lowest is given.
constexpr int EXIT_USAGE = 1;           // missing or too low speed (the game's own messages)
constexpr int EXIT_BAD_INPUT = 2;       // a data file missing or short, a bad option, script or demo, no display
constexpr int EXIT_DUMP_FAILED = 3;     // a scripted dump could not be written
constexpr int EXIT_DEMO_DRIFT = 4;      // a demo replay went out of sync
constexpr int EXIT_TABLE_NOT_SAVED = 5; // HI.TBL could not be read or written; it is left as it was
constexpr int EXIT_UNFINISHED = 6;      // script events never came due, or a headless run stalled
constexpr int EXIT_FAILED = 7;          // an unexpected failure (memory, a system call), named on one line

// The game's main program; returns the exit status. HI.TBL is written on
// every way out.
int GameMain(Machine& m, const RunSettings& settings);

// The start of a run on a new game, before its first title: the sprite banks
// and letters read from the data files, the graphics mode, the speed in MHz
// from args[0] (the game's message and EXIT_USAGE, back in text mode, when it
// is missing or below 20), the start level and code, the frame delays of
// that speed. Returns 0 once the game is ready.
int StartRun(Game& g, const std::vector<std::string>& args);

// Title, game, ending, over and over, until Esc at the title; `titleBegins`
// is called as each title begins, `titleEnds` as it ends on a key,
// `playEnded` as each game's play is over.
void GameCycle(Game& g, const std::function<void()>& titleBegins = {},
               const std::function<void(const Game&)>& playEnded = {},
               const std::function<void()>& titleEnds = {});

// The game's arguments after the speed: a start level of 1 to 15 replaces
// `startLevel` (anything else leaves it), a code that starts with "K#" gives
// 7 shots in `startShots`.
void StartArguments(const std::vector<std::string>& args, std::int16_t& startLevel,
                    std::int16_t& startShots);

} // namespace kv
