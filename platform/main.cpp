// kveltrim [options] <MHz> [<start level> [<code>]]
// The host's options start with "--" and are taken off before the game sees
// its arguments, so "-5" still reaches the game as its speed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "demo/demorecorder.h"
#include "driver/run.h"
#include "game/game.h"
#include "machine/machine.h"
#include "platform/console.h"
#include "platform/hostkit/demorun.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/places.h"
#include "platform/sdl/sdlhost.h"
#include "platform/sdl/settings.h"
#include "platform/signals.h"
#include "platform/tabletext.h"
#include "platform/world/worldtable.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;

// --user-dir: the player's own directory becomes the working directory, so
// HI.TBL (and a window's screenshots) are kept there whatever started the
// game. File names given on the command line still mean what they did.
bool EnterPlayerDir(kv::Options& options)
{
    std::string why;
    std::optional<fs::path> dir = kv::SystemPlayerDir(why);
    if (!dir) {
        std::cerr << "kveltrim: --user-dir needs " << why << "\n";
        return false;
    }
    std::error_code ec;
    if (options.dataDir)
        options.dataDir = fs::absolute(*options.dataDir, ec);
    // The files named on the command line are the caller's, not the player directory's.
    for (std::optional<fs::path>* file : {&options.script, &options.record, &options.play})
        if (*file)
            **file = fs::absolute(**file, ec);
    std::optional<std::string> fault = kv::MakeDirectory(*dir);
    if (!fault) {
        fs::current_path(*dir, ec);
        if (ec)
            fault = ec.message();
    }
    if (fault)
        std::cerr << "kveltrim: cannot use " << dir->string() << ": " << *fault << "\n";
    return !fault;
}

// The window's settings file: --config's, none with --no-config, else the
// one in the config folder (made with the defaults when missing).
kv::SettingsFile OpenSettingsFile(const kv::Options& options)
{
    if (options.noConfig)
        return {};
    std::optional<fs::path> file = options.config;
    if (!file)
        if (std::optional<fs::path> dir = kv::SystemConfigDir())
            file = *dir / "kveltrim.cfg";
    if (!file)
        return {};
    std::error_code ec;
    return kv::SettingsFile(fs::absolute(*file, ec), std::cerr);
}

// The lowest of two exit statuses that are not 0.
int Worst(int a, int b)
{
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// A run on a world table sends each game as it ends (`sender`), with the
// initials entered for it or, when it asked for none, `initials`.
struct WorldRun {
    std::optional<kv::WorldSender>& sender;
    std::optional<std::string> initials;
    kv::Demo header; // of the run's demo, recorded in memory
};

// Sends the game just over, with the run's demo up to it, unless it has no
// initials to go with.
void SendGame(const kv::Game& g, kv::Machine& machine, WorldRun& world, kv::DemoRecorder& recorder,
              kv::TableEntries& table)
{
    kv::TableEntries now = kv::EntriesOf(g.HSLIST);
    std::optional<std::string> initials = kv::InitialsEntered(table, now, g.s.progress.score);
    table = std::move(now);
    if (!initials)
        initials = world.initials;
    if (!initials) {
        std::cerr << "kveltrim: game not sent to the world table: it asked for no initials "
                     "(world_initials = ABC in the settings, or --world-initials=ABC, gives them)\n";
        return;
    }
    recorder.takeSoFar([&machine, &world, initials](kv::Demo soFar) {
        world.sender->send(std::move(soFar), *initials, machine.nowUs());
    });
}

// Replays the demo on `machine` as --play and --timedemo do; returns the
// exit status (EXIT_DEMO_DRIFT for a replay that went out of sync).
int PlayWithDemo(kv::Machine& machine, const kv::RunSettings& settings, const kv::Options& options,
                 const kv::Demo& demo)
{
    auto start = std::chrono::steady_clock::now();
    kv::DemoReplay replay = kv::ReplayDemo(machine, demo, settings);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int status = replay.status;
    if (status == kv::EXIT_USAGE)
        std::cerr << kv::HOW_TO_PLAY; // after the game's own speed messages
    std::string name = options.play->string();
    if (!replay.drift.empty()) {
        std::cerr << "kveltrim: " << name << ": " << replay.drift << "\n";
        return Worst(status, kv::EXIT_DEMO_DRIFT);
    }
    if (!replay.matched && !replay.stoppedEarly)
        return status; // the game never got going (a data file missing)
    if (replay.stoppedEarly)
        std::cout << name << ": stopped at frame " << machine.frame() << ", before the demo's end\n";
    else if (options.timedemo)
        std::cout << name << ": " << machine.frame() << " frames, " << seconds << " s, "
                  << (seconds > 0 ? machine.frame() / seconds : 0.0) << " frames per second, checksum "
                  << kv::Hex(replay.checksum, 16) << "\n";
    else
        std::cout << name << ": " << machine.frame() << " frames, in sync to the end, checksum "
                  << kv::Hex(replay.checksum, 16) << "\n";
    return status;
}

// Runs the game on `machine`, recording a demo if the options ask, or
// replaying one; returns the exit status.
int RunWithDemo(kv::Machine& machine, kv::RunSettings settings, const kv::Options& options,
                std::optional<kv::DemoRecording>& recording, const std::optional<kv::Demo>& demo,
                std::optional<WorldRun>& world)
{
    if (demo)
        return PlayWithDemo(machine, settings, options, *demo);
    kv::DemoTaps taps(machine, recording ? &recording->header : world ? &world->header : nullptr, nullptr);
    std::optional<kv::DemoRecorder>& recorder = taps.recorder;
    // A game is over once the next title begins (its initials entered, its
    // ending shown): a world run sends it then.
    const kv::Game* game = nullptr;
    bool played = false;
    kv::TableEntries table; // as the last game left it
    taps.watch(settings, [&](kv::Game& g) {
        game = &g;
        table = kv::EntriesOf(g.HSLIST);
    });
    if (world) {
        settings.playEnded = [&](const kv::Game&) { played = true; };
        settings.titleBegins = [&] {
            if (played && game)
                SendGame(*game, machine, *world, *recorder, table);
            played = false;
        };
    }

    int status = kv::GameMain(machine, settings);
    if (status == kv::EXIT_USAGE)
        std::cerr << kv::HOW_TO_PLAY; // after the game's own speed messages

    if (recorder && recording) {
        const kv::Demo& made = recorder->demo();
        std::string error;
        if (!made.end) {
            std::cerr << "kveltrim: no demo written: the game did not start\n";
        } else if (!kv::FinishRecording(*recording, made, error)) {
            std::cerr << "kveltrim: " << error << "\n";
            return Worst(status, kv::EXIT_DUMP_FAILED);
        } else {
            std::cout << options.record->string() << ": " << made.end->frame << " frames recorded, checksum "
                      << kv::Hex(made.end->state, 16) << "\n";
        }
    }
    return status;
}

} // namespace

namespace {

int Run(int argc, char** argv)
{
    kv::PrepareConsole();
    std::vector<std::string> args = kv::RunArguments(argc, argv);
    std::vector<const char*> argp;
    for (const std::string& arg : args)
        argp.push_back(arg.c_str());
    kv::Options options;
    if (std::optional<int> status =
            kv::ParseOptions(static_cast<int>(argp.size()), argp.data(), options, std::cout, std::cerr))
        return *status;
    if (options.printTable || options.writeTable) {
        // A table's text for scripts, in the player's directory with --user-dir.
        if (options.userDir && !EnterPlayerDir(options))
            return kv::EXIT_BAD_INPUT;
        return options.printTable ? kv::PrintTable(*options.printTable, std::cout, std::cerr)
                                  : kv::WriteTable(*options.writeTable, std::cin, std::cerr);
    }
    if (!options.headless)
        kv::LeaveOwnConsole();

    if (std::optional<std::string> refused = kv::SpeedOutOfRange(options.gameArgs)) {
        std::cerr << *refused;
        return kv::EXIT_USAGE;
    }

    // A window run: the settings file, the command line's options over it;
    // its speed when none is given. The headless host reads none.
    kv::SettingsFile settingsFile;
    kv::Settings windowSettings = settingsFile.settings();
    if (!options.headless) {
        settingsFile = OpenSettingsFile(options);
        windowSettings = settingsFile.settings();
        windowSettings.window = kv::OverSettings(options, windowSettings.window);
        std::error_code ec;
        // Screenshots where a player looks for them: beside the game started
        // from a shell, in the pictures folder when started from the menu.
        std::optional<fs::path> pictures = kv::SystemPicturesDir();
        windowSettings.window.screenshotDir = options.userDir && pictures ? *pictures : fs::current_path(ec);
        if (options.gameArgs.empty() && !options.play && windowSettings.speed)
            options.gameArgs = {std::to_string(*windowSettings.speed)};
    }

    if (options.userDir && !EnterPlayerDir(options))
        return kv::EXIT_BAD_INPUT;

    kv::RunSettings settings;
    settings.args = options.gameArgs;
    settings.dataDirs = kv::DataDirs(options.dataDir, kv::ProgramDir());
    std::uint64_t seed = options.seed ? *options.seed : ClockSeed();
    kv::InstallQuitSignals();
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails and is reported (the table
    // kept as it was) instead of the signal ending the run on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    std::optional<kv::Demo> demo;
    if (options.play) {
        std::string error;
        demo = kv::LoadDemo(*options.play, error);
        if (!demo) {
            std::cerr << "kveltrim: " << error << "\n";
            return kv::EXIT_BAD_INPUT;
        }
        if (std::optional<std::string> refused = kv::DemoArgumentsRefused(demo->args)) {
            std::cerr << "kveltrim: " << options.play->string() << ": " << *refused << "\n";
            return kv::EXIT_BAD_INPUT;
        }
        settings.args = demo->args;
        seed = demo->seed;
        settings.tableInMemory = true;
        settings.tableBytes = demo->table;
        // The demo ends the run; without a limit the headless host would end
        // it at once, having no script.
        if (!options.limits.maxFrames && !options.limits.maxMs)
            options.limits.maxFrames = std::int64_t{demo->end->frame} + 1;
    }

    if (std::optional<std::string> taken = kv::ArgumentsTaken(settings.args))
        std::cerr << *taken;

    // A run on a world table: the table's session seeds it; without one it
    // plays as any other run, and says so.
    std::optional<std::string> worldUrl = options.world;
    std::optional<std::string> worldInitials = options.worldInitials;
    if (!options.headless && !options.play) {
        worldUrl = worldUrl ? worldUrl : windowSettings.world;
        worldInitials = worldInitials ? worldInitials : windowSettings.worldInitials;
    }
    std::optional<kv::WorldSession> session;
    if (worldUrl && !options.play)
        if (std::optional<kv::WorldBoard> board = kv::BoardOf(settings.args)) {
            std::string why;
            session = kv::OpenWorldSession(*worldUrl, *board, why);
            if (session) {
                settings.args = board->args;
                seed = session->seed;
                std::cout << "kveltrim: playing on the world table at " << kv::OneLine(session->url)
                          << ": each game is sent as it ends\n";
            } else {
                std::cerr << "kveltrim: no session from the world table at " << kv::OneLine(*worldUrl) << ": " << why
                          << "; this run plays unseeded and sends no games\n";
            }
        }
    // Declared before the hosts, so a game still being sent as the run ends
    // goes on once the window is closed.
    std::optional<kv::WorldSender> sender;
    std::optional<WorldRun> world;
    if (session) {
        sender.emplace(*session, std::cout, std::cerr);
        world.emplace(WorldRun{sender, worldInitials, kv::DemoHeader(settings.args, seed, settings.hiscoreFile)});
    }

    std::string recordError;
    std::optional<kv::DemoRecording> recording =
        options.record
            ? kv::StartRecording(*options.record, kv::DemoHeader(settings.args, seed, settings.hiscoreFile), recordError)
            : std::nullopt;
    if (options.record && !recording) {
        std::cerr << "kveltrim: " << recordError << "\n";
        return kv::EXIT_BAD_INPUT;
    }

    if (options.headless) {
        std::vector<kv::ScriptEvent> script;
        if (options.script) {
            std::string error;
            auto events = kv::LoadScript(*options.script, error);
            if (!events) {
                std::cerr << "kveltrim: " << error << "\n";
                return kv::EXIT_BAD_INPUT;
            }
            script = std::move(*events);
        }
        kv::HeadlessHost host(std::move(script), options.limits);
        if (demo)
            host.keysFromDemo();
        kv::Machine machine(host, seed);
        int status = RunWithDemo(machine, settings, options, recording, demo, world);
        if (status == kv::EXIT_USAGE || status == kv::EXIT_BAD_INPUT)
            return status; // the script never ran
        if (host.failed())
            status = Worst(status, kv::EXIT_DUMP_FAILED);
        if (host.unfinished(std::cerr))
            status = Worst(status, kv::EXIT_UNFINISHED);
        return status;
    }

    kv::SdlHost host(windowSettings, options.limits);
    host.remember = [&](const kv::WindowOptions& now) {
        settingsFile.remember(windowSettings.window, now, std::cerr);
    };
    std::string error;
    if (!host.ok(error)) {
        std::cerr << "kveltrim: cannot start the display: " << error
                  << "\n(play from a desktop session, or use --headless to run without a window)\n";
        return kv::EXIT_BAD_INPUT;
    }
    kv::Machine machine(host, seed);
    int status = RunWithDemo(machine, settings, options, recording, demo, world);
    return host.failed() ? Worst(status, kv::EXIT_BAD_INPUT) : status;
}

} // namespace

int main(int argc, char** argv)
{
    // What no part of the run caught (a system call refused where none was
    // expected, memory run out) ends it with one line and its own status,
    // never an abort; the table was saved on the way out.
    try {
        return kv::ConsoleExit(Run(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "kveltrim: stopped by an unexpected failure: " << e.what() << "\n";
        return kv::ConsoleExit(kv::EXIT_FAILED);
    }
}
