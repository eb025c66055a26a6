#include "platform/headless/headless.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "machine/machine.h"
#include "platform/pngwrite.h"
#include "platform/signals.h"

namespace kv {

HeadlessHost::HeadlessHost(std::vector<ScriptEvent> script, RunLimits limits_)
    : eventsLeft(script.size()), limits(limits_)
{
    for (ScriptEvent& event : script)
        (event.when == ScriptEvent::When::Frame ? frameEvents : timeEvents).push_back(event);
    auto byMoment = [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; };
    std::stable_sort(frameEvents.begin(), frameEvents.end(), byMoment);
    std::stable_sort(timeEvents.begin(), timeEvents.end(), byMoment);
    // Without a limit the run ends with its script; an empty script ends it at once.
    if (eventsLeft == 0 && !limits.maxFrames && !limits.maxMs)
        quit = true;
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
    if (limits.maxMs && us >= *limits.maxMs * 1000) {
        us = *limits.maxMs * 1000;
        quit = true;
    }
    while (nextTimeEvent < timeEvents.size() && timeEvents[nextTimeEvent].at * 1000 <= us) {
        const ScriptEvent& event = timeEvents[nextTimeEvent++];
        clockUs = std::max(clockUs, event.at * 1000);
        apply(event);
        eventDone();
    }
    clockUs = std::max(clockUs, us);
}

void HeadlessHost::frameBegins(std::uint32_t frame)
{
    if (limits.maxFrames && frame > *limits.maxFrames) {
        quit = true;
        return;
    }
    while (nextFrameEvent < frameEvents.size() && frameEvents[nextFrameEvent].at == frame) {
        apply(frameEvents[nextFrameEvent++]);
        eventDone();
    }
}

void HeadlessHost::apply(const ScriptEvent& event)
{
    switch (event.action) {
    case ScriptEvent::Action::Down:
        m->keyDown(event.make, static_cast<std::uint8_t>(scan::charOf(event.make)));
        break;
    case ScriptEvent::Action::Up:
        m->keyUp(event.make);
        break;
    case ScriptEvent::Action::Press:
        m->keyDown(event.make, static_cast<std::uint8_t>(scan::charOf(event.make)));
        m->keyUp(event.make);
        break;
    case ScriptEvent::Action::Type:
        for (char c : event.text) {
            std::uint8_t make = *scan::forChar(c);
            m->keyDown(make, static_cast<std::uint8_t>(c));
            m->keyUp(make);
        }
        break;
    case ScriptEvent::Action::State: {
        std::ofstream out(event.text, std::ios::binary | std::ios::trunc);
        out << (m->stateSource ? m->stateSource() : std::string("{}\n"));
        if (!out) {
            std::cerr << "kveltrim: cannot write state dump " << event.text << "\n";
            dumpFailed = true;
        }
        break;
    }
    case ScriptEvent::Action::Shot: {
        std::string error;
        if (!WriteIndexedPng(event.text, m->vram.data(), SCREEN_W, SCREEN_H, m->dac, error)) {
            std::cerr << "kveltrim: " << error << "\n";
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
