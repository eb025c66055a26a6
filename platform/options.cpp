/*
 * Turns the command line into an Options record and answers questions about the arguments left for
 * the game. ParseOptions walks the arguments once, sorting each into a host option or a game
 * argument, then refuses combinations that no single option can judge. A window option leaves its
 * value in options.window and its setting's name in windowGiven; OverSettings later uses those
 * names to lay the given values over the settings file's. The functions on game arguments read the
 * numbers by the game's own rules, and return text when there is something to say and nullopt
 * otherwise.
 */
#include "platform/options.h"

#include <cstdint>
#include <ostream>

#include "files/utf8path.h"
#include "platform/places.h"
#include "platform/world/board.h"
#include "text/text.h"

#ifndef KVELTRIM_VERSION
// Has to be a string literal, since --version joins it to its neighbours by placing them side by
// side.
#define KVELTRIM_VERSION "0"
#endif

namespace kv {

namespace {

// The usage text is in three pieces because PrintUsage puts the settings file's name after this
// one and the player directory's name after the second. The scale's range is typed out here while
// the check uses MAX_SCALE, so the two have to be changed together.
constexpr const char* kUsage =
    "usage: kveltrim [options] <MHz> [<start level> [<code>]]\n"
    "  <MHz>           the processor speed the game paces itself for (20 to 32767; 33 is the designed pace)\n"
    "                  without it, the window plays at the settings file's speed\n"
    "  <start level>   the level every game of the run starts at (1 to 15)\n"
    "  <code>          one that begins with K# lets 7 shots fly at once instead of 3\n"
    "window options (over those of the settings file):\n"
    "  --fullscreen, --windowed  start in fullscreen or in a window (F11 or Alt+Enter toggles it)\n"
    "  --scale=N       window size: N times 320 x 240 (1 to 16, default 3)\n"
    "  --scaling=MODE  sharp (whole multiples, then a smooth fit), integer (whole multiples only)\n"
    "                  or nearest (nearest neighbour to the whole window)\n"
    "  --no-aspect, --aspect  square pixels, or the 4:3 picture of a VGA monitor\n"
    "  --no-focus-pause, --focus-pause  play on, or pause, when the window loses focus\n"
    "  --config=FILE   the settings file to use instead of ";
constexpr const char* kUsageMiddle =
    "\n"
    "  --no-config     read and write no settings file\n"
    "  --stats         at exit, print the frames' pace, the pictures sent and the CPU used\n"
    "other options:\n"
    "  --headless      no window; a virtual clock that runs as fast as the CPU allows\n"
    "  --seed=N        seed the random source with N\n"
    "  --script=FILE   scripted keys and dumps (headless)\n"
    "  --record=FILE   record a demo of the run (with the window, headless or a script)\n"
    "  --play=FILE     replay a demo at normal speed (headless too, with --headless)\n"
    "  --timedemo=FILE replay a demo headless as fast as possible and time it\n"
    "  --data=DIR      read the data files from DIR only\n"
    "  --world=URL     play on the world table served at URL: its seed, each game sent as it ends\n"
    "  --world-initials=ABC  the initials sent for a game that asks for none\n"
    "  --print-table[=FILE]  print the high-score table (HI.TBL), one entry a line:\n"
    "                  its initials, a tab and its score\n"
    "  --write-table=FILE    make FILE a high-score table of such lines from standard input\n"
    "  --user-dir      run in ";
constexpr const char* kUsageEnd =
    " (made when missing), so HI.TBL is kept there\n"
    "  --max-frames=N  end the run after N frames\n"
    "  --max-ms=N      end the run after N ms\n"
    "  -h, --help      this text\n"
    "  -V, --version   the program's version\n";

// Every option by its name: whether it takes a value, and the window's
// setting it gives (the command line's choice wins over the settings
// file's for that setting only).
struct OptionName {
    const char* name;
    bool takesValue;
    // Null for an option that overrides no setting. Opposites such as --fullscreen and --windowed
    // share one name, which has to match a string compared in OverSettings or the choice is
    // dropped.
    const char* windowSetting = nullptr;
};

// A new option needs a row here and a branch in ParseOptions: without the row it is refused as
// unknown, without the branch it is accepted and does nothing. --print-table counts as taking a
// value, though it may come without one.
constexpr OptionName OPTION_NAMES[] = {
    {"--help", false},         {"--version", false},
    {"--headless", false},     {"--fullscreen", false, "--fullscreen"},
    {"--windowed", false, "--fullscreen"},
    {"--scale", true, "--scale"},
    {"--scaling", true, "--scaling"},
    {"--aspect", false, "--aspect"},
    {"--no-aspect", false, "--aspect"},
    {"--focus-pause", false, "--focus-pause"},
    {"--no-focus-pause", false, "--focus-pause"},
    {"--stats", false},        {"--config", true},
    {"--no-config", false},    {"--seed", true},
    {"--script", true},        {"--record", true},
    {"--play", true},          {"--timedemo", true},
    {"--data", true},          {"--user-dir", false},
    {"--max-frames", true},    {"--max-ms", true},
    {"--print-table", true},   {"--write-table", true},
    {"--world", true},         {"--world-initials", true},
};

// Expects the name alone, with any "=value" cut off; null means there is no such option.
const OptionName* OptionNamed(const std::string& name)
{
    for (const OptionName& option : OPTION_NAMES)
        if (name == option.name)
            return &option;
    return nullptr;
}

void PrintUsage(std::ostream& out)
{
    out << kUsage << SETTINGS_FILE_NAME << kUsageMiddle << PLAYER_DIR_NAME << kUsageEnd;
}

} // namespace

// Returns nullopt when the run should go on, otherwise the exit status: 0 after --help or
// --version, 2 for a refused command line. Arguments are handled from left to right, so on a
// status other than nullopt the options may be only partly filled.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The short forms everyone tries; any other "-..." is the game's.
        if (!optionsEnded && (arg == "-h" || arg == "-V"))
            arg = arg == "-h" ? "--help" : "--version";
        // Searching back from position 0 can match only at the start, so this is a prefix test:
        // "33" and "-5" go to the game, "--scale=2" goes on below.
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            options.gameArgs.push_back(arg);
            continue;
        }
        // The bare "--" is dropped itself, and whatever follows goes to the game even if it begins
        // with "--".
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first "=", so a value may hold more of them: "--data=a=b" gives "--data"
        // and "a=b". With no "=" the name is the whole argument and the value is empty.
        std::string name = arg.substr(0, arg.find('='));
        std::string value = arg.find('=') == std::string::npos ? "" : arg.substr(arg.find('=') + 1);
        bool good = true;
        const OptionName* option = OptionNamed(name);
        if (!option) {
            err << "kveltrim: unknown option " << Printable(arg) << "\n";
            PrintUsage(err);
            return 2;
        }
        // Name and argument differ only if there was an "=", so even "--stats=" is refused. The
        // opposite case, a value left out, is for the option's own branch to judge.
        if (!option->takesValue && name != arg) {
            err << "kveltrim: " << name << " takes no value (" << Printable(arg) << "; kveltrim --help lists the options)\n";
            return 2;
        }
        // Noted before the value is checked, which does no harm because a bad value ends the
        // parse. A repeated option adds its name twice, and OverSettings then copies the same
        // final value twice.
        if (option->windowSetting)
            options.windowGiven.push_back(option->windowSetting);
        if (name == "--help") {
            PrintUsage(out);
            return 0;
        } else if (name == "--version") {
            out << "kveltrim " KVELTRIM_VERSION "\n";
            return 0;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--fullscreen" || name == "--windowed") {
            options.window.fullscreen = name == "--fullscreen";
        } else if (name == "--aspect" || name == "--no-aspect") {
            options.window.aspect = name == "--aspect";
        } else if (name == "--focus-pause" || name == "--no-focus-pause") {
            options.window.focusPause = name == "--focus-pause";
        } else if (name == "--stats") {
            options.window.stats = true;
        } else if (name == "--scale") {
            int scale = 0;
            if (!ParseNumber(value, scale) || scale < 1 || scale > MAX_SCALE) {
                err << "kveltrim: bad value in " << arg << " (a whole number from 1 to " << MAX_SCALE << ")\n";
                return 2;
            }
            options.window.scale = scale;
        } else if (name == "--scaling") {
            std::optional<Scaling> scaling = ScalingNamed(value);
            if (!scaling) {
                err << "kveltrim: bad value in " << arg << " (sharp, integer or nearest)\n";
                return 2;
            }
            options.window.scaling = *scaling;
        } else if (name == "--config") {
            // The path is stored even when empty; the test of good after the branches returns
            // before anything can use it.
            good = !value.empty();
            options.config = Utf8Path(value);
        } else if (name == "--no-config") {
            options.noConfig = true;
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            good = ParseNumber(value, seed);
            options.seed = seed;
        } else if (name == "--script") {
            good = !value.empty();
            options.script = Utf8Path(value);
        } else if (name == "--record") {
            good = !value.empty();
            options.record = Utf8Path(value);
        } else if (name == "--play" || name == "--timedemo") {
            // A second --play or --timedemo is refused, where a repeated --seed or --data simply
            // replaces the earlier one.
            good = !value.empty() && !options.play;
            options.play = Utf8Path(value);
            options.timedemo = name == "--timedemo";
            // Or-ed in, so that --play after --headless does not switch the window back on.
            options.headless |= options.timedemo;
        } else if (name == "--print-table") {
            // Comparing name with arg tells a bare --print-table, which means HI.TBL, from
            // "--print-table=", which is refused.
            good = name == arg || !value.empty();
            options.printTable = name == arg ? std::filesystem::path("HI.TBL") : Utf8Path(value);
        } else if (name == "--write-table") {
            good = !value.empty();
            options.writeTable = Utf8Path(value);
        } else if (name == "--data") {
            good = !value.empty();
            options.dataDir = Utf8Path(value);
        } else if (name == "--world") {
            good = WorldUrl(value);
            options.world = value;
        } else if (name == "--world-initials") {
            std::optional<std::string> initials = GameInitials(value);
            if (!initials) {
                err << "kveltrim: bad value in " << arg << " (three letters or spaces)\n";
                return 2;
            }
            options.worldInitials = initials;
        } else if (name == "--user-dir") {
            options.userDir = true;
        } else if (name == "--max-frames" || name == "--max-ms") {
            std::int64_t limit = 0;
            // Both limits share this branch: the name picks the upper bound here and the field to
            // store into at the end.
            std::int64_t most = name == "--max-frames" ? MAX_FRAME_NUMBER : MAX_RUN_MS;
            good = ParseNumber(value, limit) && limit >= 0 && limit <= most;
            if (!good) {
                err << "kveltrim: bad value in " << arg << " (a whole number from 0 to " << most << ")\n";
                PrintUsage(err);
                return 2;
            }
            (name == "--max-frames" ? options.limits.maxFrames : options.limits.maxMs) = limit;
        }
        if (!good) {
            err << "kveltrim: bad value in " << arg << "\n";
            PrintUsage(err);
            return 2;
        }
    }
    // These checks wait until the loop is done so that order does not matter: --script may come
    // before or after --headless.
    if (options.config && options.noConfig) {
        err << "kveltrim: --config cannot go with --no-config\n";
        return 2;
    }
    // --timedemo has set headless by now, so a script given with it passes here and is refused by
    // the demo check below.
    if (options.script && !options.headless) {
        err << "kveltrim: --script needs --headless\n";
        return 2;
    }
    if (options.world && (options.seed || options.play)) {
        err << "kveltrim: a run on the world table takes its seed from the table: "
            << (options.seed ? "--seed" : "a demo") << " cannot go with --world\n";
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

bool WorldUrl(const std::string& text)
{
    for (const char* scheme : {"http://", "https://"})
        if (text.rfind(scheme, 0) == 0 && text.size() > std::string(scheme).size())
            return text.find_first_of(" \t\r\n") == std::string::npos;
    return false;
}

WindowOptions OverSettings(const Options& options, const WindowOptions& fromFile)
{
    WindowOptions window = fromFile;
    const WindowOptions& given = options.window;
    for (const std::string& name : options.windowGiven) {
        if (name == "--fullscreen")
            window.fullscreen = given.fullscreen;
        else if (name == "--scale") {
            // A scale asked for now sizes the window, not the size it was left at.
            window.scale = given.scale;
            window.width = window.height = 0;
        } else if (name == "--scaling")
            window.scaling = given.scaling;
        else if (name == "--aspect")
            window.aspect = given.aspect;
        else if (name == "--focus-pause")
            window.focusPause = given.focusPause;
    }
    // Copied whether given or not, as --stats has no setting name and so is never in windowGiven.
    window.stats = given.stats;
    return window;
}

std::optional<std::string> SpeedOutOfRange(const std::vector<std::string>& gameArgs)
{
    if (gameArgs.empty())
        return std::nullopt;
    // Read as the game reads it (blanks, a sign, digits), without the wrap.
    const std::string& text = gameArgs[0];
    // Only size is judged here: 70000 does not fit in 16 bits and is refused, while 5 fits and is
    // left for the game to answer.
    if (ReadAtoi(text).fits16)
        return std::nullopt;
    return "kveltrim: the speed " + text + " is beyond what the game can count: give 20 to 32767 (33 is the designed pace)\n";
}

// Returns a bare phrase, unlike SpeedOutOfRange, because the caller puts the program's and the
// demo's names before it.
std::optional<std::string> DemoArgumentsRefused(const std::vector<std::string>& gameArgs)
{
    if (gameArgs.empty())
        return "the demo gives the game no speed";
    const std::string speed = Quoted(gameArgs[0]);
    // Comes before the test against 20, since a number too big for 16 bits could wrap to one that
    // passes, as 70000 would to 4464.
    if (!ReadAtoi(gameArgs[0]).fits16)
        return "the demo's speed " + speed + " is beyond what the game can count (20 to 32767)";
    if (AtoI16(gameArgs[0]) < 20)
        return "the demo's speed " + speed + " is one the game refuses (20 to 32767)";
    return std::nullopt;
}

std::optional<std::string> ArgumentsTaken(const std::vector<std::string>& gameArgs)
{
    // A speed the game refuses is answered by its own messages.
    if (gameArgs.empty() || AtoI16(gameArgs[0]) < 20)
        return std::nullopt;
    std::string said;
    const std::int16_t speed = AtoI16(gameArgs[0]);
    // Writing the number back shows any difference from what was typed: "33" matches and is passed
    // over, "033" is reported as 33.
    if (std::to_string(speed) != gameArgs[0])
        said = "the speed " + Quoted(gameArgs[0]) + " as " + std::to_string(speed);
    if (gameArgs.size() > 1) {
        const std::int16_t level = AtoI16(gameArgs[1]);
        const bool plays = level >= 1 && level <= 15;
        // A level outside 1 to 15 is reported even when typed plainly, such as "16". The
        // std::string is needed because two character pointers cannot be added.
        if (!plays || std::to_string(level) != gameArgs[1])
            said += (said.empty() ? "" : " and ") + std::string("the start level ") + Quoted(gameArgs[1]) + " as " +
                    (plays ? std::to_string(level) : "none (1 to 15), so games start at level 1");
    }
    if (said.empty())
        return std::nullopt;
    return "kveltrim: the game takes " + said + "\n";
}

// Matches exactly, case included. The names have to stay the same as those ScalingName gives, so
// that a mode survives being written and read back.
std::optional<Scaling> ScalingNamed(const std::string& name)
{
    if (name == "sharp")
        return Scaling::Sharp;
    if (name == "integer")
        return Scaling::Integer;
    if (name == "nearest")
        return Scaling::Nearest;
    return std::nullopt;
}

const char* ScalingName(Scaling scaling)
{
    switch (scaling) {
    case Scaling::Integer:
        return "integer";
    case Scaling::Nearest:
        return "nearest";
    // Covers Sharp and any value without a case of its own, so the result is never null.
    default:
        return "sharp";
    }
}

} // namespace kv
