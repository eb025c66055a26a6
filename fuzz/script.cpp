// A headless script as the host reads it: either a list of events that each
// hold what their line said, or a refusal that names the line.

#include "fuzz/entries.h"
#include "machine/scancodes.h"
#include "platform/headless/script.h"

namespace kvfuzz {

// A refusal passes as long as it names its line, and an accepted script is checked event by event;
// nullopt means that no problem was found.
Problem Script(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto events = kv::ParseScript(text, error);
    if (!events) {
        if (error.rfind("line ", 0) != 0)
            return "a refused script's message names no line: " + error;
        return std::nullopt;
    }
    int lastLine = 0;
    for (const kv::ScriptEvent& e : *events) {
        // A line yields at most one event, so the numbers must strictly rise. Starting from 0 also
        // catches an event whose line was left at its default.
        if (e.line <= lastLine)
            return "events out of file order";
        lastLine = e.line;
        if (e.at < 0 || (e.when == kv::ScriptEvent::When::Frame && e.at == 0))
            return "an event at a moment that cannot come";
        using A = kv::ScriptEvent::Action;
        switch (e.action) {
        case A::Down:
        case A::Up:
        case A::Press:
            // BREAK is the bit that marks a release, so a make code lies below it; 0 is the
            // field's default and shows that no key was stored.
            if (e.make == 0 || e.make >= kv::scan::BREAK)
                return "a key event without a make code";
            break;
        case A::Type:
            for (char c : e.text)
                if (!kv::scan::forChar(c))
                    return "typed text with a character no key types";
            break;
        case A::State:
        case A::Shot:
            if (e.text.empty())
                return "a dump without a file name";
            break;
        case A::Quit:
            break;
        }
    }
    return std::nullopt;
}

} // namespace kvfuzz
