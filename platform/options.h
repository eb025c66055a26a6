#pragma once
// The launcher's command line: the host's options (they start with "--")
// are taken off, the rest are the game's own arguments.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/runlimits.h"
#include "platform/sdl/windowoptions.h"

namespace kv {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> record;   // write a demo of this run
    std::optional<std::filesystem::path> play;     // replay a demo (window, or with headless)
    bool timedemo = false;                         // play headless as fast as possible, timed
    std::optional<std::filesystem::path> dataDir; // the only data directory searched
    bool userDir = false;                         // run in the player's own directory
    RunLimits limits;
    WindowOptions window;                          // the defaults with the command line's over them
    std::vector<std::string> windowGiven;          // the names of the window's options given
    std::optional<std::filesystem::path> config;  // --config: the settings file to use
    bool noConfig = false;                         // --no-config: no settings file read or written
    std::optional<std::string> world;              // --world: the world table's server
    std::optional<std::string> worldInitials;      // --world-initials: for games that ask none
    std::optional<std::filesystem::path> printTable; // --print-table: print this table and end
    std::optional<std::filesystem::path> writeTable; // --write-table: make this table from standard input and end
    std::vector<std::string> gameArgs;
};

// A world table's address as the options and settings take it: http:// or
// https:// and a host.
bool WorldUrl(const std::string& text);

// The window's options of the settings file with those the command line
// gave over them.
WindowOptions OverSettings(const Options& options, const WindowOptions& fromFile);

// Parses argv into `options`. Returns an exit status when the run should end
// here (help or version printed to `out`, a fault explained on `err`).
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err);

// The game's speed is a 16-bit number: a speed that does not fit in it is
// refused (it would wrap to another) with this message; none when it fits
// or is not a number at all (the game's own messages answer that).
std::optional<std::string> SpeedOutOfRange(const std::vector<std::string>& gameArgs);

// A demo's game arguments, checked as the command line's are before the
// game sees them: none when the game plays at its speed; else why not (the
// caller names the demo).
std::optional<std::string> DemoArgumentsRefused(const std::vector<std::string>& gameArgs);

// The game's own reading of its arguments (atoi, a start level of 1 to 15
// or none) takes "33x" as the speed 33 and a start level of 0 as none: one
// line that says what it took from arguments that are not plainly that;
// none when every argument is.
std::optional<std::string> ArgumentsTaken(const std::vector<std::string>& gameArgs);

// The launcher's line after the game's own speed messages: how to play.
constexpr const char* HOW_TO_PLAY =
    "kveltrim: to play at the designed pace: kveltrim 33 (kveltrim --help lists the options)\n";

} // namespace kv
