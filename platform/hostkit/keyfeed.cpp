#include "platform/hostkit/keyfeed.h"

#include <algorithm>

#include "machine/machine.h"

namespace kv {

void KeyFeed::down(Machine& m, std::uint8_t make, std::uint8_t ch)
{
    m.typeChar(make, ch);
    // A repeat adds nothing while the same make code waits or is on the port
    // already; so a held key never piles up events the game has not read.
    bool same = waiting.empty() ? shown && shownCode == make : waiting.back() == make;
    if (!same)
        waiting.push_back(make);
}

void KeyFeed::up(std::uint8_t make)
{
    waiting.push_back(static_cast<std::uint8_t>(make | scan::BREAK));
}

void KeyFeed::apply(Machine& m, std::int64_t nowUs)
{
    while (!waiting.empty()) {
        bool seen = m.portReads() != readsWhenShown || nowUs - shownAtUs >= holdUs();
        if (shown && !seen)
            return;
        std::uint8_t code = waiting.front();
        waiting.pop_front();
        if (code & scan::BREAK)
            m.keyUp(code & 0x7F);
        else
            m.keyDown(code, 0);
        shown = true;
        shownCode = code;
        readsWhenShown = m.portReads();
        shownAtUs = nowUs;
    }
}

void KeyFeed::frameBegins(std::uint32_t frame, std::int64_t nowUs)
{
    // Only the time between two passes in a row is a frame period, and of
    // two the shorter: a pause or a blocking screen between two passes
    // makes one long one, never two.
    std::int64_t period = nowUs - lastFrameUs;
    if (frame == lastFrame + 1 && period > 0) {
        framePeriodUs = lastPeriodUs > 0 ? std::min(period, lastPeriodUs) : period;
        lastPeriodUs = period;
    }
    lastFrame = frame;
    lastFrameUs = nowUs;
}

std::int64_t KeyFeed::holdUs() const
{
    return std::clamp(framePeriodUs + 10'000, MIN_HOLD_US, MAX_HOLD_US);
}

} // namespace kv
