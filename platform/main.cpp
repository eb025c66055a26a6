// kveltrim [options] <MHz> [<start level> [<code>]]
// The host's options start with "--" and are taken off before the game sees
// its arguments, so "-5" still reaches the game as its speed.

#include <chrono>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/sdl/sdlhost.h"
#include "platform/signals.h"

#ifndef KVELTRIM_VERSION
#define KVELTRIM_VERSION "0"
#endif
#ifndef KVELTRIM_DATADIR
#define KVELTRIM_DATADIR ""
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: kveltrim [options] <MHz> [<start level> [<code>]]\n"
    "  <MHz>           the processor speed the game paces itself for (at least 20; 33 is usual)\n"
    "  <start level>   the level every game of the run starts at (1 to 15)\n"
    "options:\n"
    "  --fullscreen    start in fullscreen (F11 or Alt+Enter toggles it; F12 saves a screenshot)\n"
    "  --scale=N       window size: N times 320 x 240 (default 3)\n"
    "  --no-aspect     show the screen with square pixels instead of 4:3\n"
    "  --headless      no window; a virtual clock that runs as fast as the CPU allows\n"
    "  --seed=N        seed the random source with N\n"
    "  --script=FILE   scripted keys and dumps (headless)\n"
    "  --max-frames=N  end the run after N frames\n"
    "  --max-ms=N      end the run after N ms\n"
    "  --help, --version\n";

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<fs::path> script;
    kv::RunLimits limits;
    kv::WindowOptions window;
    std::vector<std::string> gameArgs;
};

template <typename Number>
bool ParseValue(const std::string& text, Number& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns an exit status when the run should end here (help, version, a fault).
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            options.gameArgs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(0, arg.find('='));
        std::string value = arg.find('=') == std::string::npos ? "" : arg.substr(arg.find('=') + 1);
        bool good = true;
        if (name == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (name == "--version") {
            std::cout << "kveltrim " KVELTRIM_VERSION "\n";
            return 0;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (name == "--no-aspect") {
            options.window.aspect = false;
        } else if (name == "--scale") {
            good = ParseValue(value, options.window.scale) && options.window.scale >= 1 &&
                   options.window.scale <= 16;
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            good = ParseValue(value, seed);
            options.seed = seed;
        } else if (name == "--script") {
            good = !value.empty();
            options.script = value;
        } else if (name == "--max-frames" || name == "--max-ms") {
            std::int64_t limit = 0;
            good = ParseValue(value, limit) && limit >= 0;
            (name == "--max-frames" ? options.limits.maxFrames : options.limits.maxMs) = limit;
        } else {
            std::cerr << "kveltrim: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
        if (!good) {
            std::cerr << "kveltrim: bad value in " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (options.script && !options.headless) {
        std::cerr << "kveltrim: --script needs --headless\n";
        return 2;
    }
    return std::nullopt;
}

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

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (std::optional<int> status = ParseOptions(argc, argv, options))
        return *status;

    kv::RunSettings settings;
    settings.args = options.gameArgs;
    settings.dataRoots = DataRoots();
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
                  << "\n(use --headless to run without a window)\n";
        return 2;
    }
    kv::Machine machine(host, seed);
    return kv::GameMain(machine, settings);
}
