#pragma once
// The launcher's side of demos: what a recording takes from the run's
// surroundings (the game's arguments, the seed, HI.TBL as the run finds it).
// A replay plays with the demo's table kept in memory, so it neither depends
// on nor touches the player's own HI.TBL, and leaves no file anywhere.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/demoplayer.h"
#include "demo/demorecorder.h"
#include "driver/run.h"
#include "files/replacefile.h"

namespace kv {

// The header of a demo of a run with these arguments and seed, whose
// high-score table is `table` (a missing file is kept as missing).
Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table);

// A demo being recorded to `target`: the new file beside it is made, with the
// header in it, as the run starts, so a name that cannot take the demo (a
// directory, a device, a read-only or full disk, a name too long) is refused
// before the game begins instead of losing the game's demo at its end.
struct DemoRecording {
    Demo header;
    NewFileBeside file; // beside the target, which it replaces at the end
};
std::optional<DemoRecording> StartRecording(const std::filesystem::path& target, Demo header, std::string& error);
// Writes the demo made into the recording's file, which replaces the target.
bool FinishRecording(DemoRecording& recording, const Demo& made, std::string& error);

// The demos on a run's input path, as every host wires them: a recorder of
// the run (with `record`, its header), a player of `replay`, or both, each
// given the game as it is ready.
struct DemoTaps {
    DemoTaps(Machine& m, const Demo* record, const Demo* replay);
    // Sets the run's gameReady to hand the game to the taps, then to `then`
    // (what else the host watches the game for).
    void watch(RunSettings& settings, std::function<void(Game&)> then = {});

    std::optional<DemoRecorder> recorder;
    std::optional<DemoPlayer> player;
};

// A game the replay played to its end: its score, and the run's frame count
// as it ended.
struct GameEnd {
    std::int32_t score = 0;
    std::uint32_t frame = 0;
};

// What replaying a demo gave.
struct DemoReplay {
    int status = 0;            // the run's exit status (EXIT_USAGE: the game refused its arguments)
    bool matched = false;      // in sync to the demo's end
    bool stoppedEarly = false; // ended from outside (a window closed, a host's limit) before the demo's end
    std::string drift;         // where it went out of sync; empty if it did not
    std::uint64_t checksum = 0; // the state's hash at the last check in sync
    std::vector<GameEnd> games; // each game played to its end, in order
};

// Replays `demo` on `m` (which must be seeded with the demo's seed) with its
// arguments and its table kept in memory, as --play does: the one replay of
// the launcher, the world table's server and the fuzz target.
DemoReplay ReplayDemo(Machine& m, const Demo& demo, RunSettings settings);

} // namespace kv
