/*
 * Runs the game on a virtual clock and feeds it a script's events. The script is split into frame
 * events followed by timed ones, each part with its own cursor: frameBegins works through the
 * first, sleepUntil through the second, and both hand events to apply. Key actions go through the
 * feed and reach the machine by showKeys, while dumps are written at once. Ending the run means
 * raising a flag that quitRequested reports. The machine must be attached before an event is
 * applied.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <iostream>

#include "files/replacefile.h"
#include "files/utf8path.h"
#include "machine/machine.h"
#include "platform/pngwrite.h"
#include "platform/signals.h"

namespace kv {

HeadlessHost::HeadlessHost(std::vector<ScriptEvent> script, RunLimits limits_)
    : events(std::move(script)), eventsLeft(events.size()), limits(limits_)
{
    // Sorted where they lie (a script in order, as most are, is not moved
    // at all): the frame events first, then the timed ones.
    auto byMoment = [](const ScriptEvent& a, const ScriptEvent& b) {
        return a.when != b.when ? a.when < b.when : a.at < b.at;
    };
    // The sort must be stable: events of the same moment keep their order in the file.
    if (!std::is_sorted(events.begin(), events.end(), byMoment))
        std::stable_sort(events.begin(), events.end(), byMoment);
    firstTimeEvent = static_cast<std::size_t>(
        std::find_if(events.begin(), events.end(), [](const ScriptEvent& e) { return e.when == ScriptEvent::When::Time; }) -
        events.begin());
    nextTimeEvent = firstTimeEvent;
    // Without a limit the run ends with its script; an empty script ends it at once.
    if (eventsLeft == 0 && !limits.maxFrames && !limits.maxMs)
        quit = true;
}

void HeadlessHost::showKeys()
{
    if (m)
        feed.apply(*m, clockUs);
}

bool HeadlessHost::quitRequested()
{
    return quit || QuitSignalled();
}

void HeadlessHost::eventDone()
{
    if (--eventsLeft == 0 && !limits.maxFrames && !limits.maxMs)
        quit = true;
}

void HeadlessHost::sleepUntil(std::int64_t us)
{
    // The wait is cut at the time limit, yet timed events due up to and including that moment are
    // still applied below.
    if (limits.maxMs && us >= *limits.maxMs * 1000) {
        us = *limits.maxMs * 1000;
        quit = limitReached = true;
    }
    // The game has read the port since it last waited, maybe: the feed's
    // next event goes on it now.
    showKeys();
    while (nextTimeEvent < events.size() && events[nextTimeEvent].at * 1000 <= us) {
        const ScriptEvent& event = events[nextTimeEvent++];
        // The clock never runs backwards: with the clock at 8000 us, an event for 5 ms is applied
        // at 8000.
        clockUs = std::max(clockUs, event.at * 1000);
        lastProgressUs = clockUs;
        apply(event);
        eventDone();
        showKeys();
    }
    // A time limit ends the wait by itself, so only a run without one can stall.
    if (stallStop && !limits.maxMs && !quit && nextTimeEvent == events.size() &&
        us - lastProgressUs >= STALL_US) {
        // With the last progress at 2 s, a wait until 700 s stops at 602 s, ten minutes after that
        // progress.
        us = std::max(clockUs, lastProgressUs + STALL_US);
        quit = stalled = true;
    }
    clockUs = std::max(clockUs, us);
    showKeys();
}

void HeadlessHost::frameBegins(std::uint32_t frame)
{
    lastProgressUs = clockUs;
    // With a limit of 1000, frame 1000 still runs; the start of frame 1001 ends the run before its
    // events are applied.
    if (limits.maxFrames && frame > *limits.maxFrames) {
        quit = limitReached = true;
        return;
    }
    feed.frameBegins(frame, clockUs);
    // Only an exact match is taken, so this relies on frame numbers arriving without gaps.
    while (nextFrameEvent < firstTimeEvent && events[nextFrameEvent].at == frame) {
        apply(events[nextFrameEvent++]);
        eventDone();
    }
    showKeys();
}

bool HeadlessHost::unfinished(std::ostream& err) const
{
    if (stalled) {
        err << "kveltrim: stopped after " << STALL_US / 60'000'000 << " minutes of virtual time without a frame"
               " and with no timed event left to press a key";
        // Here a frame limit must be set: with no limits at all, the last event would have raised
        // quit before any stall.
        if (eventsLeft == 0)
            err << ": the frame limit " << *limits.maxFrames << " was never reached\n";
        else
            err << "\n";
    }
    if (eventsLeft == 0 || limitReached || QuitSignalled())
        return stalled;
    // Zero means no line found yet. Applied events lie before each cursor, so both remainders are
    // searched for the smallest line number.
    int firstLine = 0;
    auto earliest = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            firstLine = firstLine == 0 ? events[i].line : std::min(firstLine, events[i].line);
    };
    earliest(nextFrameEvent, firstTimeEvent);
    earliest(nextTimeEvent, events.size());
    err << "kveltrim: the run ended with " << eventsLeft << " script event" << (eventsLeft == 1 ? "" : "s")
        << " that never came due (the first on line " << firstLine << ")\n";
    return true;
}

void HeadlessHost::apply(const ScriptEvent& event)
{
    switch (event.action) {
    // Keys go through the same feed as a window's and a page's, so a press
    // is a tap the game sees, as a player's quick finger gives it.
    case ScriptEvent::Action::Down:
        feed.down(*m, event.make, static_cast<std::uint8_t>(scan::charOf(event.make)));
        break;
    case ScriptEvent::Action::Up:
        feed.up(event.make);
        break;
    case ScriptEvent::Action::Press:
        feed.down(*m, event.make, static_cast<std::uint8_t>(scan::charOf(event.make)));
        feed.up(event.make);
        break;
    case ScriptEvent::Action::Type:
        for (char c : event.text) {
            // ParseLine refuses characters without a key, so the lookup has a value for parsed
            // scripts.
            std::uint8_t make = *scan::forChar(c);
            feed.down(*m, make, static_cast<std::uint8_t>(c));
            feed.up(make);
        }
        break;
    case ScriptEvent::Action::State: {
        std::string json = m->stateSource ? m->stateSource() : std::string("{}\n");
        // A failed dump does not stop the run; it is remembered for failed().
        if (auto error = ReplaceFile(Utf8Path(event.text.str()), std::vector<std::uint8_t>(json.begin(), json.end()))) {
            std::cerr << "kveltrim: cannot write state dump: " << *error << "\n";
            dumpFailed = true;
        }
        break;
    }
    case ScriptEvent::Action::Shot: {
        std::string error;
        if (!WriteIndexedPng(Utf8Path(event.text.str()), m->vram.data(), SCREEN_W, SCREEN_H, m->dac, error)) {
            std::cerr << "kveltrim: cannot write screen dump: " << error << "\n";
            dumpFailed = true;
        }
        break;
    }
    case ScriptEvent::Action::Quit:
        quit = true;
        break;
    }
}

} // namespace kv
