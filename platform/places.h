#pragma once
// Where the game's files are on this system: the directories searched for
// the data files, and the player's own directory for the high-score table.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The data directories in the order they are searched. A directory named on
// the command line is the only one. Otherwise data/ in the working directory,
// data/ beside the program (a build tree), then the installed data directory,
// found relative to the program (<bin>/../share/kveltrim/data), so an
// installed tree still plays after it is moved. A data/ directory may be
// spelled in any case, as on DOS.
std::vector<std::filesystem::path> DataDirs(const std::optional<std::filesystem::path>& named,
                                            const std::optional<std::filesystem::path>& programDir);

// The folder of the running program, if the system tells it.
std::optional<std::filesystem::path> ProgramDir();

// The player's own directory: $XDG_DATA_HOME/kveltrim, or
// $HOME/.local/share/kveltrim when XDG_DATA_HOME is unset, empty or not an
// absolute path. None when neither variable gives an absolute path.
std::optional<std::filesystem::path> PlayerDir(const char* xdgDataHome, const char* home);

// The player's own directory on this system: PlayerDir of the environment,
// or on Windows %APPDATA%\kveltrim. None when the environment gives none,
// `why` then saying what is needed.
std::optional<std::filesystem::path> SystemPlayerDir(std::string& why);

// How the help names that directory.
extern const char* const PLAYER_DIR_NAME;

} // namespace kv
