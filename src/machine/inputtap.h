#pragma once
// Where a demo sits on the machine: every value the game reads from its
// host (the keyboard port, the key queue) passes through the tap, which a
// recorder only watches and a player answers from its file, and so does a
// high-score table the game takes from HI.TBL while it runs (other runs'
// entries). With the seed, the game's arguments and the table it starts
// with that is all the game takes from outside, so a demo replays exactly
// whatever the timing of the machine.

#include <cstdint>
#include <vector>

namespace kv {

class InputTap {
public:
    enum class Read : std::uint8_t {
        Port,       // port60(): the event byte play sees
        RawPort,    // rawPort60(): the port itself (the pause)
        KeyWaiting, // kbhit(): 1 if a character is waiting
        Key,        // getch(): the next character
    };

    virtual ~InputTap() = default;

    // A read of `kind`; the machine found `value`, the game gets the result.
    virtual std::uint8_t read(Read kind, std::uint8_t value) = 0;
    // The game looked at HI.TBL again (as it saves, and before the title's
    // table page): it held `held` (HI.TBL's bytes) and found `taken`; the
    // result is the table it goes on with.
    virtual std::vector<std::uint8_t> tableTaken(const std::vector<std::uint8_t>& held,
                                                 std::vector<std::uint8_t> taken) = 0;
    // True if the tap gives every value itself, so getch() must not wait
    // for the machine's own queue.
    virtual bool answers() const = 0;
    // A pass of the frame loop begins (frames counted from 1 over the run).
    virtual void frameBegins(std::uint32_t frame) = 0;
    // The machine checks whether the run is to end (on every wait and at
    // every frame); true ends it as a window close does.
    virtual bool endsRun() = 0;
    // The run is over, by a quit from outside (or from the tap) or by itself
    // (Esc at the title); the game's state is still there to be looked at.
    virtual void runEnds(bool quit) = 0;
};

} // namespace kv
