#include "platform/headless/script.h"

#include <algorithm>
#include <string_view>

#include "files/regularfile.h"
#include "machine/scancodes.h"
#include "platform/runlimits.h"
#include "text/text.h"

namespace kv {

namespace {

bool Blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s)
{
    std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The next word of `line` from `at` on, as a stream's >> reads it.
std::string_view NextWord(std::string_view line, std::size_t& at)
{
    while (at < line.size() && Blank(line[at]))
        ++at;
    std::size_t from = at;
    while (at < line.size() && !Blank(line[at]))
        ++at;
    return line.substr(from, at - from);
}

// A line without its comment and the carriage return before its end.
std::string_view Content(std::string_view line)
{
    line = line.substr(0, line.find('#'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The lines of `text`, each without its newline.
template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        if (!each(text.substr(at, end - at)))
            return;
        at = end + 1;
    }
}

} // namespace

std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error)
{
    // Counted first, so the events take no more room than they need.
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view line) {
        std::size_t at = 0;
        count += !NextWord(Content(line), at).empty();
        return true;
    });
    std::vector<ScriptEvent> events;
    events.reserve(count);
    bool failed = false;
    int number = 0;
    ForEachLine(text, [&](std::string_view whole) {
        ++number;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            failed = true;
            return false;
        };
        std::string_view line = Content(whole);
        std::size_t at = 0;
        const std::string when(NextWord(line, at));
        if (when.empty())
            return true;
        const std::string action(NextWord(line, at));
        std::string_view rest = line.substr(at);
        // The text of a type action is the rest of the line, spaces and all.
        rest = (action == "type") ? (rest.empty() ? rest : rest.substr(1)) : Trim(rest);

        ScriptEvent event;
        event.line = number;
        if (when[0] == 'f')
            event.when = ScriptEvent::When::Frame;
        else if (when[0] == 't')
            event.when = ScriptEvent::When::Time;
        else
            return fail(Quoted(when) + " is not f<frame> or t<milliseconds>");
        if (!ParseNumber(std::string_view(when).substr(1), event.at) || event.at < 0)
            return fail(Quoted(when) + " needs a number after its letter (at most " +
                        std::to_string(event.when == ScriptEvent::When::Frame ? MAX_FRAME_NUMBER : MAX_RUN_MS) + ")");
        if (event.when == ScriptEvent::When::Frame && event.at == 0)
            return fail("frames count from 1");
        if (event.when == ScriptEvent::When::Frame && event.at > MAX_FRAME_NUMBER)
            return fail(Quoted(when) + " is beyond the last frame the frame counter reaches (" +
                        std::to_string(MAX_FRAME_NUMBER) + ")");
        if (event.when == ScriptEvent::When::Time && event.at > MAX_RUN_MS)
            return fail(Quoted(when) + " is beyond the longest run (" + std::to_string(MAX_RUN_MS) + " ms)");

        if (action == "down" || action == "up" || action == "press") {
            event.action = action == "down" ? ScriptEvent::Action::Down
                         : action == "up"   ? ScriptEvent::Action::Up
                                            : ScriptEvent::Action::Press;
            std::optional<std::uint8_t> make = scan::forName(std::string(rest));
            if (!make)
                return fail("unknown key " + Quoted(rest));
            event.make = *make;
        } else if (action == "type") {
            event.action = ScriptEvent::Action::Type;
            for (char c : rest)
                if (!scan::forChar(c))
                    return fail("cannot type " + Quoted(std::string(1, c)));
            event.text = std::string(rest);
        } else if (action == "state" || action == "shot") {
            event.action = action == "state" ? ScriptEvent::Action::State : ScriptEvent::Action::Shot;
            if (rest.empty())
                return fail(action + " needs a file name");
            event.text = std::string(rest);
        } else if (action == "quit") {
            event.action = ScriptEvent::Action::Quit;
        } else {
            return fail("unknown action " + Quoted(action));
        }
        events.push_back(std::move(event));
        return true;
    });
    if (failed)
        return std::nullopt;
    return events;
}

std::optional<std::vector<ScriptEvent>> LoadScript(const std::filesystem::path& file, std::string& error)
{
    std::optional<std::string> text = ReadTextFile(file, MAX_SCRIPT_BYTES, "script", error);
    if (!text)
        return std::nullopt;
    auto events = ParseScript(*text, error);
    if (!events)
        error = file.string() + ", " + error;
    return events;
}

} // namespace kv
