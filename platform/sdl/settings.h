#pragma once
// The window's settings file: plain "name = value" lines, "#" starts a
// comment line. Read at the start of a window run (a line that cannot be
// read is a warning naming it, and its setting keeps its default). What the
// run changes (fullscreen, the window's size and place) is written into the
// file as it is on disk then, under the high-score table's kind of lock:
// those lines alone, the player's comments and every other line kept. A key
// or a pad button is named as SDL names it ("Space", "Left", "Keypad 4";
// "a", "dpleft"); a second line for the same action adds a key to it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// The text of a settings file's bytes as an editor saved them: UTF-8, with
// or without the mark Notepad puts first, or UTF-16 with its mark (Notepad's
// "Unicode"), as UTF-8. None, with `why` in one line, for bytes that are
// neither (UTF-16 without its mark, or broken).
std::optional<std::string> SettingsTextOf(const std::vector<std::uint8_t>& bytes, std::string& why);

// The whole file for `settings`, every setting explained.
std::string SettingsText(const Settings& settings);

// `text` with each (name, value) of `changes` set: the last line for the
// name takes the value, or, when that line cannot be read, a new line after
// it does; a name with no line gets one at the end. Every other byte stays,
// the line endings (CR LF or LF) included. Names are the window's settings.
std::string WithSettings(const std::string& text, const std::vector<std::pair<std::string, std::string>>& changes);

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
    // Written when that differs from what the run last read or wrote of
    // the file (those settings alone), or there is no file yet. A window
    // smaller than 320 x 200 is not remembered. A read-only file is never
    // written: said once.
    void remember(const WindowOptions& startedAs, const WindowOptions& now, std::ostream& err);

private:
    bool save(const Settings& wanted, const std::vector<std::pair<std::string, std::string>>& changes,
              std::ostream& err);

    std::optional<std::filesystem::path> file;
    Settings saved;          // the file as the run read it, with what it wrote since
    WindowOptions fileWindow; // the window's settings as the file had them when the run started
    bool unsaved = false;    // no file yet
    bool notKept = false;    // the file cannot take the run's changes (said once)
};

} // namespace kv
