// kveltrim [options] <MHz> [<start level> [<code>]]
// The host's options start with "--" and are taken off before the game sees
// its arguments, so "-5" still reaches the game as its speed.

#include <chrono>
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

    if (options.headless) {
        std::vector<kv::ScriptEvent> script;
        if (options.script) {
            std::string error;
            auto events = kv::LoadScript(*options.script, error);
            if (!events) {
                std::cerr << "kveltrim: " << error << "\n";
                return 2;
            }
            script = std::move(*events);
        }
        kv::HeadlessHost host(std::move(script), options.limits);
        kv::Machine machine(host, seed);
        int status = kv::GameMain(machine, settings);
        return status == 0 && host.failed() ? 3 : status;
    }

    kv::SdlHost host(options.window, options.limits);
    std::string error;
    if (!host.ok(error)) {
        std::cerr << "kveltrim: cannot start the display: " << error
                  << "\n(play from a desktop session, or use --headless to run without a window)\n";
        return 2;
    }
    kv::Machine machine(host, seed);
    int status = kv::GameMain(machine, settings);
    return status == 0 && host.failed() ? 2 : status;
}
