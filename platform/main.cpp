// kveltrim [options] <MHz> [<start level> [<code>]]
// The host's options start with "--" and are taken off before the game sees
// its arguments, so "-5" still reaches the game as its speed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/sdl/sdlhost.h"
#include "platform/signals.h"

#ifndef KVELTRIM_DATADIR
#define KVELTRIM_DATADIR ""
#endif

namespace {

namespace fs = std::filesystem;

// data/ is looked up in the working directory, beside the program, then in
// the installed data directory.
std::vector<fs::path> DataRoots()
{
    std::vector<fs::path> roots = {"."};
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        roots.push_back(exe.parent_path());
    if (std::string(KVELTRIM_DATADIR).size() > 0)
        roots.emplace_back(KVELTRIM_DATADIR);
    return roots;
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

    kv::RunSettings settings;
    settings.args = options.gameArgs;
    settings.dataRoots = DataRoots();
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
