#pragma once
// driver/: run sequence, frame loop, level change and ending, the top floor;
// it calls every folder below it in the order of a frame.
//
// The run sequence: start-up, the endless cycle of title and game, and quit.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace kv {

struct Game;

struct RunSettings {
    std::vector<std::string> args;                // the game's own arguments
    std::vector<std::filesystem::path> dataDirs;  // searched for the data files, in order
    std::filesystem::path hiscoreFile = "HI.TBL";
    // Called once the game is set up, just before the first title: a demo
    // or a test watches (and a test plays) the real run from here.
    std::function<void(Game&)> gameReady;
};

// The game's main program; returns the exit status. HI.TBL is written on
// every way out.
int GameMain(Machine& m, const RunSettings& settings);

// Title, game, ending, over and over, until Esc at the title.
void GameCycle(Game& g);

// The argument parsing of the C library's atoi, at the 16-bit width of the
// game's variables: leading blanks, a sign, digits; no digits gives 0.
std::int16_t AtoI16(const std::string& text);

} // namespace kv
