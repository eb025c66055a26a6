// The command line: the host's options, then the game's three arguments.
// Arguments are split at zero bytes.

#include <sstream>

#include "driver/run.h"
#include "text/text.h"
#include "fuzz/entries.h"
#include "platform/options.h"

namespace kvfuzz {

namespace {

// Turns fuzz bytes into argument lists and checks what the parsers make of them. Split feeds both
// entries: Options checks the host parser's status and settings, GameArgs the number conversion
// and the start values. Each entry returns a text at the first broken rule, or nullopt when all
// hold.
std::vector<std::string> Split(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    // The last piece is kept even when empty, so no bytes at all still give one empty argument.
    args.push_back(arg);
    return args;
}

} // namespace

Problem Options(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args = Split(data, size);
    // Takes the place of argv[0], and goes in before the pointers below are taken, since an
    // insertion can move the strings.
    args.insert(args.begin(), "kveltrim");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);

    kv::Options options;
    std::ostringstream out, err;
    std::optional<int> status =
        kv::ParseOptions(static_cast<int>(args.size()), argv.data(), options, out, err);
    if (status) {
        if (*status != 0 && *status != 2)
            return "an unknown status from the command line";
        if (*status == 2 && err.str().empty())
            return "a refused command line without a message";
        return std::nullopt;
    }
    // args counts the program name too, so three pieces make a size of 4 and at most 3 game
    // arguments pass.
    if (options.gameArgs.size() >= args.size())
        return "more game arguments than arguments";
    if ((options.limits.maxFrames && *options.limits.maxFrames < 0) ||
        (options.limits.maxMs && *options.limits.maxMs < 0))
        return "a negative run limit";
    if (options.window.scale < 1 || options.window.scale > 16)
        return "a window scale outside 1..16";
    if (options.script && !options.headless)
        return "a script without the headless host";
    return std::nullopt;
}

Problem GameArgs(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args = Split(data, size);
    for (const std::string& a : args) {
        // As atoi at 16 bits: the value of up to four digits is exact.
        std::int16_t value = kv::AtoI16(a);
        // At most four digits means at most 9999, which fits 16 bits; the tests before stoi also
        // keep it from throwing on empty or non-numeric text.
        if (a.size() <= 4 && !a.empty() && a.find_first_not_of("0123456789") == std::string::npos &&
            value != std::stoi(a))
            return "AtoI16 gives " + std::to_string(value) + " for " + a;
    }
    // Both defaults lie within the ranges checked below.
    std::int16_t startLevel = 1, startShots = 3;
    kv::StartArguments(args, startLevel, startShots);
    if (startLevel < 1 || startLevel > 15)
        return "start level " + std::to_string(startLevel);
    if (startShots != 3 && startShots != 7)
        return "start shots " + std::to_string(startShots);
    return std::nullopt;
}

} // namespace kvfuzz
