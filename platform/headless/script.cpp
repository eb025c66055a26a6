#include "platform/headless/script.h"

#include <sstream>

#include "files/regularfile.h"
#include "machine/scancodes.h"
#include "platform/runlimits.h"
#include "text/text.h"

namespace kv {

namespace {

std::string Trim(const std::string& s)
{
    std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error)
{
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        line = line.substr(0, line.find('#'));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string when, action;
        words >> when;
        if (when.empty())
            continue;
        words >> action;
        std::string rest;
        std::getline(words, rest);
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
            std::optional<std::uint8_t> make = scan::forName(rest);
            if (!make)
                return fail("unknown key " + Quoted(rest));
            event.make = *make;
        } else if (action == "type") {
            event.action = ScriptEvent::Action::Type;
            for (char c : rest)
                if (!scan::forChar(c))
                    return fail("cannot type " + Quoted(std::string(1, c)));
            event.text = rest;
        } else if (action == "state" || action == "shot") {
            event.action = action == "state" ? ScriptEvent::Action::State : ScriptEvent::Action::Shot;
            if (rest.empty())
                return fail(action + " needs a file name");
            event.text = rest;
        } else if (action == "quit") {
            event.action = ScriptEvent::Action::Quit;
        } else {
            return fail("unknown action " + Quoted(action));
        }
        events.push_back(event);
    }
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
