#pragma once
// Records a demo while the game runs: watches the machine's input path and
// takes the checks of the game's state.

#include <array>
#include <functional>

#include "demo/demo.h"
#include "demo/statehash.h"

namespace kv {

class Machine;

class DemoRecorder : public InputTap {
public:
    // `header` holds the run's arguments, seed and high-score table; the
    // recorder puts itself on the machine's input path.
    DemoRecorder(Machine& m, Demo header);
    ~DemoRecorder() override;
    DemoRecorder(const DemoRecorder&) = delete;
    DemoRecorder& operator=(const DemoRecorder&) = delete;

    std::uint8_t read(Read kind, std::uint8_t value) override;
    std::vector<std::uint8_t> tableTaken(const std::vector<std::uint8_t>& held,
                                         std::vector<std::uint8_t> taken) override;
    bool answers() const override { return false; }
    void frameBegins(std::uint32_t frame) override;
    bool endsRun() override;
    void runEnds(bool quit) override;
    // The game whose state the checks hash (RunSettings::gameReady gives it).
    void watch(const Game& g) { game = &g; }

    // The demo so far (complete once the run has ended).
    const Demo& demo() const { return recorded; }
    // Asks for the demo of the run so far as it would stand had the run been
    // ended from outside at the machine's next check for the end (its quit
    // and end check there): `take` gets it then, on the game's thread, and
    // a replay of it ends at that check, in sync. The recording goes on.
    void takeSoFar(std::function<void(Demo)> take) { soFarTaker = std::move(take); }

private:
    // A check of the state now against the check before; `keep` makes it
    // the one the next check is taken against.
    DemoCheck Check(bool keep = true);

    Machine& m;
    const Game* game = nullptr;
    StateHashMemo memo;
    Demo recorded;
    std::uint32_t frame = 0;
    std::uint64_t reads = 0;
    std::uint64_t waits = 0;
    std::array<std::uint8_t, 4> last{}; // the previous value of each kind of read
    std::vector<std::uint16_t> lastHashes; // the field hashes of the check before
    std::function<void(Demo)> soFarTaker;
};

} // namespace kv
