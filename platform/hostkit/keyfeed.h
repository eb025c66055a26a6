#pragma once
// Keys from the system, fed to the machine the way a keyboard would give
// them: each event byte stays on the port until the game has read the port
// once (or, when the game does not read it, for about a frame), so a tap
// shorter than a frame, or a press and release taken together, is never
// lost. Characters go into the key queue at once. Free of any windowing
// system, so every real-time host can use it.

#include <cstdint>
#include <deque>

namespace kv {

class Machine;

class KeyFeed {
public:
    // A key went down (again, when it repeats); `ch` is the character it
    // types, 0 for none.
    void down(Machine& m, std::uint8_t make, std::uint8_t ch);
    void up(std::uint8_t make);

    // Shows waiting events on the port, each once the game has read the one
    // before it, or once that one has stood for holdUs().
    void apply(Machine& m, std::int64_t nowUs);

    // A pass of the frame loop began: the hold follows the frame period.
    void frameBegins(std::uint32_t frame, std::int64_t nowUs);

    // How long an event stays on the port while the game does not read it:
    // a frame and a little more, however long the game's frames are, so the
    // next keyboard step sees it. The frame is the shorter of the last two
    // passes in a row, so a pause or a screen between two passes does not
    // count as one; at most the longest frame the game makes, so that an
    // event the game never reads (at the title, which only reads the key
    // queue) does not keep a key down for longer.
    std::int64_t holdUs() const;

    bool empty() const { return waiting.empty(); }

    static constexpr std::int64_t MIN_HOLD_US = 40'000;
    // The longest frame: 6 ms and a wait of five times the speed's whole
    // twentieths in ms, at the highest speed (32767), and 100 ms more.
    static constexpr std::int64_t MAX_HOLD_US = (6 + 5 * (32767 / 20)) * 1000 + 100'000;

private:
    std::deque<std::uint8_t> waiting; // make codes, and make + 128 for releases
    bool shown = false;               // an event of ours is on the port
    std::uint8_t shownCode = 0;
    std::uint64_t readsWhenShown = 0;
    std::int64_t shownAtUs = 0;
    std::uint32_t lastFrame = 0;
    std::int64_t lastFrameUs = 0;
    std::int64_t lastPeriodUs = 0;  // the last pass to the next
    std::int64_t framePeriodUs = 0; // the shorter of the last two
};

} // namespace kv
