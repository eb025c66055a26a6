#include "platform/options.h"

#include <charconv>
#include <ostream>

#include "files/utf8path.h"
#include "platform/places.h"

#ifndef KVELTRIM_VERSION
#define KVELTRIM_VERSION "0"
#endif

namespace kv {

namespace {

constexpr const char* kUsage =
    "usage: kveltrim [options] <MHz> [<start level> [<code>]]\n"
    "  <MHz>           the processor speed the game paces itself for (at least 20; 33 is usual)\n"
    "  <start level>   the level every game of the run starts at (1 to 15)\n"
    "options:\n"
    "  --fullscreen    start in fullscreen (F11 or Alt+Enter toggles it; F12 saves a screenshot)\n"
    "  --scale=N       window size: N times 320 x 240 (default 3)\n"
    "  --no-aspect     show the screen with square pixels instead of 4:3\n"
    "  --no-focus-pause  keep playing when the window loses focus\n"
    "  --stats         at exit, print the frames' pace, the pictures sent and the CPU used\n"
    "  --headless      no window; a virtual clock that runs as fast as the CPU allows\n"
    "  --seed=N        seed the random source with N\n"
    "  --script=FILE   scripted keys and dumps (headless)\n"
    "  --record=FILE   record a demo of the run (with the window, headless or a script)\n"
    "  --play=FILE     replay a demo at normal speed (headless too, with --headless)\n"
    "  --timedemo=FILE replay a demo headless as fast as possible and time it\n"
    "  --data=DIR      read the data files from DIR only\n"
    "  --user-dir      run in ";
constexpr const char* kUsageEnd =
    " (made when missing), so HI.TBL is kept there\n"
    "  --max-frames=N  end the run after N frames\n"
    "  --max-ms=N      end the run after N ms\n"
    "  --help, --version\n";

void PrintUsage(std::ostream& out)
{
    out << kUsage << PLAYER_DIR_NAME << kUsageEnd;
}

template <typename Number>
bool ParseValue(const std::string& text, Number& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err)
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
            PrintUsage(out);
            return 0;
        } else if (name == "--version") {
            out << "kveltrim " KVELTRIM_VERSION "\n";
            return 0;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (name == "--no-aspect") {
            options.window.aspect = false;
        } else if (name == "--no-focus-pause") {
            options.window.focusPause = false;
        } else if (name == "--stats") {
            options.window.stats = true;
        } else if (name == "--scale") {
            good = ParseValue(value, options.window.scale) && options.window.scale >= 1 &&
                   options.window.scale <= 16;
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            good = ParseValue(value, seed);
            options.seed = seed;
        } else if (name == "--script") {
            good = !value.empty();
            options.script = Utf8Path(value);
        } else if (name == "--record") {
            good = !value.empty();
            options.record = Utf8Path(value);
        } else if (name == "--play" || name == "--timedemo") {
            good = !value.empty() && !options.play;
            options.play = Utf8Path(value);
            options.timedemo = name == "--timedemo";
            options.headless |= options.timedemo;
        } else if (name == "--data") {
            good = !value.empty();
            options.dataDir = Utf8Path(value);
        } else if (name == "--user-dir") {
            options.userDir = true;
        } else if (name == "--max-frames" || name == "--max-ms") {
            std::int64_t limit = 0;
            std::int64_t most = name == "--max-frames" ? MAX_FRAME_NUMBER : MAX_RUN_MS;
            good = ParseValue(value, limit) && limit >= 0 && limit <= most;
            if (!good) {
                err << "kveltrim: bad value in " << arg << " (a whole number from 0 to " << most << ")\n";
                PrintUsage(err);
                return 2;
            }
            (name == "--max-frames" ? options.limits.maxFrames : options.limits.maxMs) = limit;
        } else {
            err << "kveltrim: unknown option " << arg << "\n";
            PrintUsage(err);
            return 2;
        }
        if (!good) {
            err << "kveltrim: bad value in " << arg << "\n";
            PrintUsage(err);
            return 2;
        }
    }
    if (options.script && !options.headless) {
        err << "kveltrim: --script needs --headless\n";
        return 2;
    }
    if (options.play) {
        // A demo holds the run's arguments, seed and input.
        const char* clash = options.record ? "--record" : options.script ? "--script" : options.seed ? "--seed"
                          : !options.gameArgs.empty() ? "the game's arguments" : nullptr;
        if (clash) {
            err << "kveltrim: a demo brings its own arguments, seed and keys: " << clash
                << " cannot go with --play or --timedemo\n";
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace kv
