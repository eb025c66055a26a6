// kveltrim [options] <MHz> [<start level> [<code>]]
// The host's options start with "--" and are taken off before the game sees
// its arguments, so "-5" still reaches the game as its speed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/places.h"
#include "platform/sdl/sdlhost.h"
#include "platform/signals.h"

namespace {

namespace fs = std::filesystem;

// --user-dir: the player's own directory becomes the working directory, so
// HI.TBL (and a window's screenshots) are kept there whatever started the
// game. File names given on the command line still mean what they did.
bool EnterPlayerDir(kv::Options& options)
{
    std::optional<fs::path> dir = kv::PlayerDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!dir) {
        std::cerr << "kveltrim: --user-dir needs XDG_DATA_HOME or HOME to be an absolute path\n";
        return false;
    }
    std::error_code ec;
    if (options.dataDir)
        options.dataDir = fs::absolute(*options.dataDir, ec);
    if (options.script)
        options.script = fs::absolute(*options.script, ec);
    fs::create_directories(*dir, ec);
    if (!ec)
        fs::current_path(*dir, ec);
    if (ec) {
        std::cerr << "kveltrim: cannot use " << dir->string() << ": " << ec.message() << "\n";
        return false;
    }
    return true;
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

} // namespace

int main(int argc, char** argv)
{
    kv::Options options;
    if (std::optional<int> status = kv::ParseOptions(argc, argv, options, std::cout, std::cerr))
        return *status;

    if (options.userDir && !EnterPlayerDir(options))
        return 2;

    kv::RunSettings settings;
    settings.args = options.gameArgs;
    settings.dataDirs = kv::DataDirs(options.dataDir, kv::ProgramDir());
    std::uint64_t seed = options.seed ? *options.seed : ClockSeed();
    kv::InstallQuitSignals();
    // Past a file-size limit a write then fails and is reported (the table
    // kept as it was) instead of the signal ending the run on the spot.
    std::signal(SIGXFSZ, SIG_IGN);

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
        kv::Machine machine(host, seed);
        int status = kv::GameMain(machine, settings);
        if (status == kv::EXIT_USAGE || status == kv::EXIT_BAD_INPUT)
            return status; // the script never ran
        if (host.failed())
            status = Worst(status, kv::EXIT_DUMP_FAILED);
        if (host.unfinished(std::cerr))
            status = Worst(status, kv::EXIT_UNFINISHED);
        return status;
    }

    kv::SdlHost host(options.window, options.limits);
    std::string error;
    if (!host.ok(error)) {
        std::cerr << "kveltrim: cannot start the display: " << error
                  << "\n(use --headless to run without a window)\n";
        return 2;
    }
    kv::Machine machine(host, seed);
    return kv::GameMain(machine, settings);
}
