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
    WindowOptions window;
    std::vector<std::string> gameArgs;
};

// Parses argv into `options`. Returns an exit status when the run should end
// here (help or version printed to `out`, a fault explained on `err`).
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err);

} // namespace kv
