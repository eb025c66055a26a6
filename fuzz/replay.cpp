// A demo file played against the game, as --play plays it, for a bounded
// number of frames: what reading a demo cannot reach (the replay's reads,
// checks and end against a real run). Whatever the demo holds, the replay
// ends, in sync, drifted or at the bound, and a drift names its frame.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "demo/demo.h"
#include "fuzz/entries.h"
#include "game/datafiles.h"
#include "platform/headless/headless.h"
#include "platform/hostkit/demorun.h"
#include "server/verify.h"

namespace kvfuzz {

namespace {

// Long enough to pass the title into a game and its first checks, short
// enough to keep thousands of inputs a minute.
constexpr std::int64_t MAX_FRAMES = 1000;
constexpr std::int64_t MAX_MS = 30'000;

const kv::DataFiles& BuiltDataFiles()
{
    static const std::unique_ptr<kv::DataFiles> files = [] {
        auto loaded = std::make_unique<kv::DataFiles>();
        if (kv::LoadDataFiles({KV_DATA_DIR}, *loaded))
            std::abort(); // the build's own data files are missing
        return loaded;
    }();
    return *files;
}

} // namespace

Problem Replay(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    std::optional<kv::Demo> demo = kv::ParseDemo(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!demo)
        return std::nullopt; // the demo target looks at refusals
    const std::int64_t frames = std::min<std::int64_t>(std::int64_t{demo->end->frame} + 1, MAX_FRAMES);
    kv::HeadlessHost host({}, {.maxFrames = frames, .maxMs = MAX_MS});
    host.keysFromDemo();
    kv::Machine m(host, demo->seed);
    kv::RunSettings settings;
    settings.builtInData = &BuiltDataFiles();
    kv::DemoReplay replay = kv::ReplayDemo(m, *demo, settings);
    if (replay.status != 0)
        return std::nullopt; // the game's own message for a missing or low speed
    // A drift names its frame; a demo of other fields than the build's
    // plays to its end and says how many it checked.
    const std::string& drift = replay.drift;
    bool fewerFields = drift.rfind("the demo checked ", 0) == 0;
    if (!drift.empty() && !fewerFields && drift.rfind("demo out of sync at frame ", 0) != 0)
        return "a drift that names no frame: " + drift;
    static const std::vector<std::string> buildFields = kvserver::BuildFields(BuiltDataFiles());
    if (fewerFields && demo->fields == buildFields)
        return "a demo of the build's own fields said to check fewer: " + drift;
    if (replay.matched && m.frame() != demo->end->frame)
        return "in sync to the end at frame " + std::to_string(m.frame()) + ", the demo ends at " +
               std::to_string(demo->end->frame);
    return std::nullopt;
}

} // namespace kvfuzz
