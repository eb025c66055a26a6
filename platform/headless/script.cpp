#include "platform/headless/script.h"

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

// Cuts text that comes in pieces into its lines, each handed to `each`
// without its newline: a line cut across two pieces is joined, and the last
// line needs no newline.
class LineCutter {
public:
    template <typename Each>
    void feed(std::string_view piece, Each& each)
    {
        for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
            if (partial.empty()) {
                each(piece.substr(0, end));
            } else {
                partial.append(piece.substr(0, end));
                each(std::string_view(partial));
                // Not kept at the size of a long line through the rest of the file.
                partial.clear();
                partial.shrink_to_fit();
            }
        }
        partial.append(piece);
    }
    template <typename Each>
    void finish(Each& each)
    {
        if (!partial.empty())
            each(std::string_view(partial));
    }

private:
    std::string partial;
};

enum class Parsed { Blank, Event, Fault };

// One line of a script, the line `number`: an event into `event`, or a fault
// into `fault`.
Parsed ParseLine(std::string_view whole, int number, ScriptEvent& event, std::string& fault)
{
    auto fail = [&](const std::string& what) {
        fault = "line " + std::to_string(number) + ": " + what;
        return Parsed::Fault;
    };
    std::string_view line = Content(whole);
    std::size_t at = 0;
    const std::string when(NextWord(line, at));
    if (when.empty())
        return Parsed::Blank;
    const std::string action(NextWord(line, at));
    std::string_view rest = line.substr(at);
    // The text of a type action is the rest of the line, spaces and all.
    rest = (action == "type") ? (rest.empty() ? rest : rest.substr(1)) : Trim(rest);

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
    return Parsed::Event;
}

// Parses the script whose lines `lines(each)` hands to `each` one by one
// (false when they could not all be read, with `error` saying why). They are
// gone through twice, counted first, so the events take no more room than
// they need; a fault is "line N: what" after `where`.
template <typename Lines>
std::optional<std::vector<ScriptEvent>> ParseLines(Lines lines, const std::string& where, std::string& error)
{
    std::size_t count = 0;
    auto countEvent = [&](std::string_view line) {
        std::size_t at = 0;
        count += !NextWord(Content(line), at).empty();
    };
    if (!lines(countEvent))
        return std::nullopt;
    std::vector<ScriptEvent> events;
    events.reserve(count);
    std::string fault;
    int number = 0;
    auto parseEvent = [&](std::string_view line) {
        if (!fault.empty())
            return; // the rest is only read, for a read's own faults
        ScriptEvent event;
        if (ParseLine(line, ++number, event, fault) == Parsed::Event)
            events.push_back(std::move(event));
    };
    if (!lines(parseEvent))
        return std::nullopt;
    if (!fault.empty()) {
        error = where + fault;
        return std::nullopt;
    }
    return events;
}

} // namespace

std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error)
{
    auto lines = [&](auto& each) {
        LineCutter cut;
        cut.feed(text, each);
        cut.finish(each);
        return true;
    };
    return ParseLines(lines, "", error);
}

std::optional<std::vector<ScriptEvent>> LoadScript(const std::filesystem::path& file, std::string& error)
{
    // Read in pieces, twice: the file's text is never held whole beside its events.
    auto lines = [&](auto& each) {
        LineCutter cut;
        if (!ReadTextFileInPieces(file, MAX_SCRIPT_BYTES, "script", error,
                                  [&](std::string_view piece) { cut.feed(piece, each); }))
            return false;
        cut.finish(each);
        return true;
    };
    return ParseLines(lines, file.string() + ", ", error);
}

} // namespace kv
