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

// Makes `dir` (and the directories above it) if missing; none when it is
// there, else what stops it, naming the real fault: a symbolic link on the
// way that points nowhere or loops, or the system's own message.
std::optional<std::string> MakeDirectory(const std::filesystem::path& dir);

// The folder of the window's settings file: $XDG_CONFIG_HOME/kveltrim, or
// $HOME/.config/kveltrim when XDG_CONFIG_HOME is unset, empty or not an
// absolute path. None when neither variable gives an absolute path.
std::optional<std::filesystem::path> ConfigDir(const char* xdgConfigHome, const char* home);

// Where a player run from the menu finds the screenshots: the pictures
// folder of the desktop ($XDG_PICTURES_DIR, or as user-dirs.dirs in the
// config folder names it, else $HOME/Pictures), with kveltrim/ below it.
std::optional<std::filesystem::path> PicturesDir(const char* xdgPicturesDir, const char* xdgConfigHome,
                                                 const char* home);

// The same folders on this system, from its environment: the functions
// above, or on Windows the player's and the settings' folder
// %APPDATA%\kveltrim and the screenshots' Pictures\kveltrim. None for the
// player's directory comes with `why` saying what is needed.
std::optional<std::filesystem::path> SystemPlayerDir(std::string& why);
std::optional<std::filesystem::path> SystemConfigDir();
std::optional<std::filesystem::path> SystemPicturesDir();

// How the help names the player's directory and the settings file.
extern const char* const PLAYER_DIR_NAME;
extern const char* const SETTINGS_FILE_NAME;

} // namespace kv
