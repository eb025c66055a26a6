#pragma once
// The window's settings file: plain "name = value" lines, "#" starts a
// comment line. Read at the start of a window run (a line that cannot be
// read is a warning naming it, and its setting keeps its default), written
// whole through a new file renamed over the old one. A key or a pad button
// is named as SDL names it ("Space", "Left", "Keypad 4"; "a", "dpleft");
// a second line for the same action adds a key to it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/bindings.h"
#include "platform/sdl/windowoptions.h"

namespace kv {

struct Settings {
    WindowOptions window;
    std::optional<int> speed = 33; // the speed a run starts at when none is given
    Bindings keys = DefaultKeys();
    Bindings pad = DefaultPadButtons();
    std::optional<std::string> world;         // the world table's server; none: no games sent
    std::optional<std::string> worldInitials; // sent for a game that asks for no initials
};

// `text` read over the defaults; each line that cannot be read adds a
// warning ("FILE:LINE: what is wrong") to `warnings`.
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings);

// The whole file for `settings`, every setting explained.
std::string SettingsText(const Settings& settings);

// The settings file of a window run and what it holds; the run's own
// changes (fullscreen toggled, the window resized or moved) are written back.
class SettingsFile {
public:
    // No file: the defaults, nothing written.
    SettingsFile() = default;
    // Reads `file`, warnings on `err`; a missing file is made with the
    // defaults once the run remembers its window.
    SettingsFile(const std::filesystem::path& file, std::ostream& err);

    const Settings& settings() const { return saved; }
    // The window as the run left it (`now`), against how the run started it
    // (the file's settings with the command line's over them): fullscreen
    // when it was toggled, the size and place the player gave the window.
    // Written when that differs from the file, or there is no file yet.
    void remember(const WindowOptions& startedAs, const WindowOptions& now, std::ostream& err);

private:
    void save(std::ostream& err);

    std::optional<std::filesystem::path> file;
    Settings saved;
    bool fileFullscreen = false; // as the file had it when the run started
    bool unsaved = false;        // no file yet
};

} // namespace kv
