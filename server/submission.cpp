/*
 * Checks what players send and turns it into typed values, or into a Refusal with the HTTP status
 * and sentence to answer. JSON bodies pass through ParseObject; speed, level and code pass through
 * CheckRun whether they came as JSON or as a query, so sessions and boards accept the same ranges.
 * A submission is checked in stages, from field types through initials and demo bytes to the
 * parsed demo, and the first failure ends it. BoardOf expects arguments that have passed CheckRun.
 * The functions keep no state of their own between calls.
 */
#include "server/submission.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "display/pacing.h"

namespace kvserver {

namespace {

using nlohmann::json;

constexpr int MIN_MHZ = 20;      // the game refuses a slower machine
constexpr int MAX_MHZ = 32767;   // the game's 16-bit speed
constexpr std::size_t MAX_CODE_BYTES = 32;

// Only flat objects are read: a nested value is refused before it is built.
std::optional<json> ParseObject(const std::string& body)
{
    // The callback drops what lies deeper than one level while the text is parsed; {"level":[1]}
    // leaves a level that is no number, which the caller refuses. The last argument makes
    // malformed text a discarded value instead of an exception.
    json parsed = json::parse(
        body, [](int depth, json::parse_event_t, json&) { return depth <= 1; }, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::optional<Refusal> CheckRun(const RunArgs& run)
{
    if (run.mhz < MIN_MHZ || run.mhz > MAX_MHZ)
        return Refusal{400, "The speed must be a whole number of MHz from 20 to 32767."};
    if (run.level < 1 || run.level > 15)
        return Refusal{400, "The start level must be from 1 to 15."};
    // An empty code passes. Bytes beyond ASCII fail whether char is signed or not: they are either
    // negative or above 0x7F.
    bool plain = std::all_of(run.code.begin(), run.code.end(), [](char c) { return c > ' ' && c < 0x7F; });
    if (run.code.size() > MAX_CODE_BYTES || !plain)
        return Refusal{400, "The code must be at most 32 printable characters without blanks."};
    return std::nullopt;
}

// A demo holds printable ASCII, blanks and line ends only.
bool DemoBytes(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= ' ' && c < 0x7F) || c == '\n' || c == '\r' || c == '\t';
    });
}

bool SameRead(const kv::DemoRead& a, const kv::DemoRead& b)
{
    return a.index == b.index && a.frame == b.frame && a.kind == b.kind && a.value == b.value;
}

bool SameCheck(const kv::DemoCheck& a, const kv::DemoCheck& b)
{
    return a.frame == b.frame && a.reads == b.reads && a.state == b.state && a.changed == b.changed;
}

// The whole text must be the number: "33 " and "+33" are refused, as is one too large for an int.
// A negative number is returned and left to CheckRun.
std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

// Builds the argument list this run should have, as long as the given one where the rest are
// defaults, and compares the two. For speed 33, level 1 and no code, the lists 33, then 33 1, then
// 33 1 and an empty code all match. A code stands third, so it brings the level in even when that
// is 1. More than three arguments cannot match.
bool RunArgs::Match(const std::vector<std::string>& args) const
{
    std::vector<std::string> want = {std::to_string(mhz)};
    if (args.size() >= 2 || level != 1 || !code.empty())
        want.push_back(std::to_string(level));
    if (args.size() >= 3 || !code.empty())
        want.push_back(code);
    return args == want;
}

std::variant<RunArgs, Refusal> ReadSessionRequest(const std::string& body)
{
    std::optional<json> request = ParseObject(body);
    if (!request)
        return Refusal{400, "The request is not a JSON object."};
    RunArgs run;
    // Asking a json object for a missing key adds it as null, so an absent level and a null one
    // are treated alike. The references stay good while later keys are added, because the object
    // is kept in a std::map.
    const json& mhz = (*request)["mhz"];
    const json& level = (*request)["level"];
    const json& code = (*request)["code"];
    if (!mhz.is_number_integer() || (!level.is_null() && !level.is_number_integer()) ||
        (!code.is_null() && !code.is_string()))
        return Refusal{400, "A session needs \"mhz\" (a whole number), and may give \"level\" and \"code\"."};
    // Read wide and checked, so a huge number is refused, not wrapped.
    auto within = [](const json& n) { return n.is_number_unsigned() ? n.get<std::uint64_t>() <= 100000
                                                                      : n.get<std::int64_t>() >= -100000 &&
                                                                            n.get<std::int64_t>() <= 100000; };
    // This first, wide bound makes the conversion to int below exact. 4294967329, which is 2 to
    // the 32nd plus 33, would otherwise become 33 and pass. The real limits follow in CheckRun.
    if (!within(mhz) || (!level.is_null() && !within(level)))
        return Refusal{400, "The speed must be a whole number of MHz from 20 to 32767."};
    run.mhz = mhz.get<int>();
    if (!level.is_null())
        run.level = level.get<int>();
    if (!code.is_null())
        run.code = code.get<std::string>();
    if (std::optional<Refusal> refused = CheckRun(run))
        return *refused;
    return run;
}

// Widens the range of speeds from the run's own, one MHz at a time each way, until a neighbour's
// four waits differ or the limit is met. From 33 this reaches 20, the lowest speed allowed, and
// 39, since 40 has other waits. The speed must already be in range, as it is narrowed to 16 bits.
Board BoardOf(const RunArgs& run)
{
    auto waits = [](int mhz) {
        kv::i16 s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        kv::setspeed(static_cast<kv::i16>(mhz), s1, s2, s3, s4);
        return std::array<kv::i16, 4>{s1, s2, s3, s4};
    };
    Board board;
    const auto own = waits(run.mhz);
    board.fromMhz = board.toMhz = run.mhz;
    while (board.fromMhz > MIN_MHZ && waits(board.fromMhz - 1) == own)
        --board.fromMhz;
    while (board.toMhz < MAX_MHZ && waits(board.toMhz + 1) == own)
        ++board.toMhz;
    board.level = run.level;
    board.shots = run.code.rfind("K#", 0) == 0 ? 7 : 3;
    // The range of speeds is left out: equal waits already give equal keys. Stored entries carry
    // this text, so a change in its wording would part them from their board.
    board.key = "waits " + std::to_string(own[0]) + " " + std::to_string(own[1]) + " " + std::to_string(own[2]) +
                " " + std::to_string(own[3]) + ", level " + std::to_string(board.level) + ", shots " +
                std::to_string(board.shots);
    return board;
}

std::variant<RunArgs, Refusal> ReadBoardQuery(const std::optional<std::string>& mhz,
                                              const std::optional<std::string>& level,
                                              const std::optional<std::string>& code)
{
    RunArgs run;
    std::optional<int> m = mhz ? WholeNumber(*mhz) : std::nullopt;
    // A missing or empty level is 1; one that is present but no number is refused with the missing
    // speed below.
    std::optional<int> l = level && !level->empty() ? WholeNumber(*level) : std::optional<int>(1);
    if (!m || !l)
        return Refusal{400, "A board is asked for with mhz (a whole number), and may give level and code."};
    run.mhz = *m;
    run.level = *l;
    run.code = code.value_or("");
    if (std::optional<Refusal> refused = CheckRun(run))
        return *refused;
    return run;
}

std::variant<Submission, Refusal> ReadSubmission(const std::string& body, const std::vector<std::string>& known)
{
    std::optional<json> request = ParseObject(body);
    if (!request)
        return Refusal{400, "The request is not a JSON object."};
    const json& session = (*request)["session"];
    const json& initials = (*request)["initials"];
    const json& demo = (*request)["demo"];
    if (!session.is_string() || !initials.is_string() || !demo.is_string())
        return Refusal{400, "A score needs \"session\", \"initials\" and \"demo\", each a string."};
    Submission s;
    s.session = session.get<std::string>();
    // The initials as the game's entry takes them: letters (made capitals) and blanks.
    s.initials = initials.get<std::string>();
    // Done by hand for ASCII, so no locale plays a part: "kv " becomes "KV ". It must come before
    // the test below, which takes capitals and blanks.
    for (char& c : s.initials)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (s.initials.size() != 3 ||
        !std::all_of(s.initials.begin(), s.initials.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; }))
        return Refusal{400, "The initials must be three letters or blanks, as the game's entry takes them."};
    s.demoText = demo.get<std::string>();
    if (!DemoBytes(s.demoText))
        return Refusal{400, "That is not a demo: it holds bytes no demo has."};
    std::string error;
    std::optional<kv::Demo> read = kv::ParseDemo(s.demoText, error, false);
    if (!read)
        return Refusal{400, "That is not a demo of this game: " + Clean(error) + "."};
    // 422 and not 400: the text is a readable demo, but what it checks is not enough to prove a
    // score.
    if (std::optional<std::string> unproven = kv::UnprovenPart(*read, known))
        return Refusal{422, "The demo cannot prove its score: " + Clean(*unproven, 200) + "."};
    s.demo = std::move(*read);
    return s;
}

bool Extends(const kv::Demo& now, const kv::Demo& before)
{
    if (now.args != before.args || now.seed != before.seed || now.table != before.table ||
        now.every != before.every || now.fields != before.fields)
        return false;
    // Keeps the comparisons below within bounds: both walk the length of before and read now at
    // the same places.
    if (before.reads.size() > now.reads.size() || before.checks.size() > now.checks.size())
        return false;
    for (std::size_t i = 0; i < before.reads.size(); ++i)
        if (!SameRead(before.reads[i], now.reads[i]))
            return false;
    // Equal ends count, so a demo extends itself. If either has no end, the ends are not compared.
    return std::equal(before.checks.begin(), before.checks.end(), now.checks.begin(), SameCheck) &&
           (!before.end || !now.end || now.end->frame >= before.end->frame);
}

std::string Clean(const std::string& text, std::size_t most)
{
    std::string clean;
    for (unsigned char c : text) {
        // The length is tested before a byte is added, and an escape adds four characters. With a
        // limit of 80, an escape at length 79 gives 83, and the three dots after it 86.
        if (clean.size() >= most) {
            clean += "...";
            break;
        }
        // The backslash is escaped as well, so a typed \x1B cannot be taken for the control byte.
        // Reading the text as unsigned char keeps the hex at two digits.
        if (c >= ' ' && c < 0x7F && c != '\\') {
            clean += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            clean += hex;
        }
    }
    return clean;
}

} // namespace kvserver
