/*
 * Links demos to a run. Before the game starts, its arguments, seed and table become a header,
 * written at once to a new file beside the target; afterwards the finished demo is written and
 * that file replaces the target. For a replay, DemoTaps hands the game to the player as soon as it
 * is ready, and the verdict is read from the player once GameMain has returned.
 */
#include "platform/hostkit/demorun.h"

#include <algorithm>

#include "demo/demoplayer.h"
#include "files/regularfile.h"
#include "game/game.h"
#include "hiscore/highscore.h"

namespace kv {

Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table)
{
    Demo demo;
    demo.args = args;
    demo.seed = seed;
    // The game reads no more of the file than its ten records, and never
    // waits on what is not a regular file.
    FileRead read = ReadRegularFile(table, HS_FILE_SIZE);
    // Without a successful read the table stays unset, which is not the same as a table holding no
    // bytes.
    if (read.status == FileRead::Status::Read)
        demo.table.emplace(read.bytes.begin(), read.bytes.end());
    return demo;
}

std::optional<DemoRecording> StartRecording(const std::filesystem::path& target, Demo header, std::string& error)
{
    // A demo that could never be replayed is not made.
    bool longArg = std::any_of(header.args.begin(), header.args.end(),
                               [](const std::string& arg) { return arg.size() > MAX_DEMO_ARG_BYTES; });
    if (header.args.size() > MAX_DEMO_ARGS || longArg) {
        error = "cannot record a demo: a demo carries at most " + std::to_string(MAX_DEMO_ARGS) +
                " game arguments of at most " + std::to_string(MAX_DEMO_ARG_BYTES) + " bytes";
        return std::nullopt;
    }
    std::optional<NewFileBeside> file = NewFileBeside::Make(target, error);
    if (!file) {
        error = "cannot record a demo: " + error;
        return std::nullopt;
    }
    std::string text = DemoText(header);
    if (auto failed = file->write({text.begin(), text.end()})) {
        error = "cannot record a demo: " + *failed;
        return std::nullopt;
    }
    return DemoRecording{std::move(header), std::move(*file)};
}

bool FinishRecording(DemoRecording& recording, const Demo& made, std::string& error)
{
    std::string text = DemoText(made);
    // The replacement happens only when the write reported no error, so a failed write leaves the
    // target alone.
    std::optional<std::string> failed = recording.file.write({text.begin(), text.end()});
    if (!failed)
        failed = recording.file.replace();
    if (failed)
        error = "cannot write demo: " + *failed;
    return !failed;
}

DemoTaps::DemoTaps(Machine& m, const Demo* record, const Demo* replay)
{
    if (record)
        recorder.emplace(m, *record);
    if (replay)
        player.emplace(m, *replay);
}

void DemoTaps::watch(RunSettings& settings, std::function<void(Game&)> then)
{
    // The callback keeps `this`, so the taps must neither move nor go away before the run ends; it
    // also displaces a gameReady set earlier.
    settings.gameReady = [this, then = std::move(then)](Game& g) {
        if (recorder)
            recorder->watch(g);
        if (player)
            player->watch(g);
        if (then)
            then(g);
    };
}

DemoReplay ReplayDemo(Machine& m, const Demo& demo, RunSettings settings)
{
    DemoReplay replay;
    // Lives on this stack frame through GameMain, as the callback set below needs; `player` refers
    // into it.
    DemoTaps taps(m, nullptr, &demo);
    DemoPlayer& player = *taps.player;
    settings.args = demo.args;
    settings.tableInMemory = true;
    settings.tableBytes = demo.table;
    taps.watch(settings);
    settings.playEnded = [&replay](const Game& g) { replay.games.push_back({g.s.progress.score, g.m.frame()}); };
    replay.status = GameMain(m, settings);
    replay.matched = player.matched();
    replay.stoppedEarly = player.stoppedEarly();
    replay.drift = player.drift();
    replay.checksum = player.checksum();
    return replay;
}

} // namespace kv
