#pragma once
// Scripts for the headless host: one event a line, "<when> <action> [arg]".
//   when:   f<N>  just before the keyboard step of frame N
//           t<MS> once the virtual clock has reached MS milliseconds
//   action: down KEY, up KEY, press KEY, type TEXT, state FILE, shot FILE, quit
// '#' starts a comment; blank lines are ignored.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct ScriptEvent {
    enum class When { Frame, Time };
    enum class Action { Down, Up, Press, Type, State, Shot, Quit };

    When when = When::Frame;
    std::int64_t at = 0;    // frame number or milliseconds
    Action action = Action::Quit;
    std::uint8_t make = 0;  // Down, Up, Press
    std::string text;       // Type: the characters; State, Shot: the file
    int line = 0;
};

// The longest script file taken.
constexpr std::size_t MAX_SCRIPT_BYTES = 64u << 20;

// Parses a script; on a fault returns nullopt with "line N: what" in `error`.
// Frame numbers run 1..MAX_FRAME_NUMBER, times 0..MAX_RUN_MS.
std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error);
// Reads and parses a script file: a regular file of at most MAX_SCRIPT_BYTES.
std::optional<std::vector<ScriptEvent>> LoadScript(const std::filesystem::path& file, std::string& error);

} // namespace kv
