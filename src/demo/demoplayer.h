#pragma once
// Replays a demo: answers every read of the machine's input path from the
// demo, compares the game's state at each of its checks, and ends the run
// where the demo ends. A replay that drifts stops at the first check that
// differs and says at which frame and in which fields.

#include <array>

#include "demo/demo.h"
#include "demo/statehash.h"

namespace kv {

class Machine;

class DemoPlayer : public InputTap {
public:
    // Puts itself on the machine's input path; `demo` must outlive it.
    DemoPlayer(Machine& m, const Demo& demo);
    ~DemoPlayer() override;
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    std::uint8_t read(Read kind, std::uint8_t value) override;
    std::vector<std::uint8_t> tableTaken(const std::vector<std::uint8_t>& held,
                                         std::vector<std::uint8_t> taken) override;
    bool answers() const override { return true; }
    void frameBegins(std::uint32_t frame) override;
    bool endsRun() override;
    void runEnds(bool quit) override;
    // The game whose state the checks hash (RunSettings::gameReady gives it).
    void watch(const Game& g) { game = &g; }

    // The replay reached the demo's end and matched every check, the whole
    // state at its end too.
    bool matched() const { return finished && fault.empty(); }
    // Why the replay went out of sync, or, for a demo that names other
    // fields than this build's, that it checked only N of them and not the
    // whole state; empty if it did neither.
    const std::string& drift() const { return fault; }
    // The hash of the whole state at the last check that matched (at the
    // end, once matched()).
    std::uint64_t checksum() const { return state; }
    // The run was ended from outside before the demo's end (window closed).
    bool stoppedEarly() const { return stopped; }

private:
    void Compare(const DemoCheck& want, const char* where);
    void Drift(const std::string& what);
    void MissedTable(std::uint64_t before);

    Machine& m;
    const Game* game = nullptr;
    StateHashMemo memo;
    const Demo& demo;
    std::uint32_t frame = 0;
    std::uint64_t reads = 0;
    std::uint64_t waits = 0;
    std::size_t nextRead = 0;
    std::size_t nextCheck = 0;
    std::size_t nextTable = 0;
    std::uint32_t inSyncAt = 0; // the frame of the last check that matched
    std::uint64_t state = 0;    // and the hash of the state there
    std::array<std::uint8_t, 4> last{}; // what each kind of read gives now
    std::vector<std::uint16_t> expected; // every field's hash as of the check compared last
    std::string fault;
    bool wholeChecked = false;     // the last check compared the whole state: the demo has this build's fields
    std::size_t fieldsChecked = 0; // and of this build's fields, how many the demo names
    std::size_t fieldsKnown = 0;
    bool finished = false;
    bool stopped = false;
};

} // namespace kv
