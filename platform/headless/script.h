#pragma once
// Scripts for the headless host: one event a line, "<when> <action> [arg]".
//   when:   f<N>  just before the keyboard step of frame N
//           t<MS> once the virtual clock has reached MS milliseconds
//   action: down KEY, up KEY, press KEY, type TEXT, state FILE, shot FILE, quit
// '#' starts a comment; blank lines are ignored.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The text an event carries (typed characters, a dump's file name), kept
// off the event itself: most events carry none, and a script of millions of
// short events stays in proportion to its file.
class EventText {
public:
    EventText() = default;
    EventText(std::string text)
        : held(text.empty() ? nullptr : std::make_unique<const std::string>(std::move(text))) {}
    EventText(const char* text) : EventText(std::string(text)) {}
    EventText(const EventText& other) : held(other.held ? std::make_unique<const std::string>(*other.held) : nullptr) {}
    EventText(EventText&&) noexcept = default;
    EventText& operator=(EventText other) noexcept
    {
        held = std::move(other.held);
        return *this;
    }
    const std::string& str() const { return held ? *held : None(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !held; }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    friend bool operator==(const EventText& a, std::string_view b) { return a.str() == b; }

private:
    static const std::string& None()
    {
        static const std::string none;
        return none;
    }
    std::unique_ptr<const std::string> held;
};

struct ScriptEvent {
    enum class When : std::uint8_t { Frame, Time };
    enum class Action : std::uint8_t { Down, Up, Press, Type, State, Shot, Quit };

    std::int64_t at = 0;    // frame number or milliseconds
    EventText text;         // Type: the characters; State, Shot: the file
    int line = 0;
    When when = When::Frame;
    Action action = Action::Quit;
    std::uint8_t make = 0;  // Down, Up, Press
};

// The longest script file taken.
constexpr std::size_t MAX_SCRIPT_BYTES = 64u << 20;

// Parses a script; on a fault returns nullopt with "line N: what" in `error`.
// Frame numbers run 1..MAX_FRAME_NUMBER, times 0..MAX_RUN_MS.
std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error);
// Reads and parses a script file: a regular file of at most MAX_SCRIPT_BYTES.
std::optional<std::vector<ScriptEvent>> LoadScript(const std::filesystem::path& file, std::string& error);

} // namespace kv
