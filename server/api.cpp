/*
 * Answers the world table's requests: it opens sessions, judges submitted games by replaying their
 * demos, and reads back boards and demos. NewSession stores a random token and seed with the run's
 * arguments. NewScore looks that session up, refuses a demo that does not fit it or does not
 * extend the one sent before, and only then has the verify pool run Judge, which does the replay.
 * The score and frame count that Judge stores come from the replay, while the initials come from
 * the submission.
 */
#include "server/api.h"

#include <sys/random.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace kvserver {

namespace {

using nlohmann::json;

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Bytes from the system's CSPRNG.
void RandomBytes(void* into, std::size_t size)
{
    auto* at = static_cast<unsigned char*>(into);
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from where the last call stopped.
    while (size > 0) {
        ssize_t got = getrandom(at, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("the system's random source failed");
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::string RandomHex(std::size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    RandomBytes(raw.data(), raw.size());
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : raw) {
        // The high half of the byte comes first: 0x3a gives "3a", and 32 bytes give 64 characters.
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string Iso8601(std::int64_t ms)
{
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Reply Json(int status, const json& body)
{
    return {status, body.dump(-1, ' ', true, json::error_handler_t::replace)};
}

} // namespace

Reply Error(int status, const std::string& sentence)
{
    return Json(status, {{"error", sentence}});
}

Api::Api(World& world_, VerifyPool& pool_, const kv::DataFiles& data_, ApiSettings settings_)
    : world(world_), pool(pool_), data(data_), settings(settings_), known(kvserver::BuildFields(data_))
{
}

std::optional<Reply> Api::Limited(const std::string& address, const char* kind)
{
    // The division numbers the current minute, so counting goes by clock minutes, not by the last
    // 60 seconds. At a limit of 60, a count of 60 passes and 61 is refused.
    if (world.Hit(address, kind, NowMs() / 60000) > settings.ratePerMinute)
        return Error(429, "Too many requests from this address; try again in a minute.");
    return std::nullopt;
}

Reply Api::NewSession(const std::string& address, const std::string& body)
{
    if (std::optional<Reply> limited = Limited(address, "session"))
        return *limited;
    std::variant<RunArgs, Refusal> read = ReadSessionRequest(body);
    if (auto* refused = std::get_if<Refusal>(&read))
        return Error(refused->status, refused->error);
    const RunArgs& run = std::get<RunArgs>(read);
    SessionRow s;
    s.token = RandomHex(32);
    // A seed any client can hold exactly: JSON numbers are doubles in a page.
    std::uint64_t seed = 0;
    RandomBytes(&seed, sizeof seed);
    // Keeps the low 53 bits, at most 9007199254740991. The signed value is therefore never
    // negative, which the client's unsigned check on the seed relies on, and NewScore's cast back
    // is exact.
    s.seed = static_cast<std::int64_t>(seed & ((std::uint64_t{1} << 53) - 1));
    s.mhz = run.mhz;
    s.level = run.level;
    s.code = run.code;
    s.board = BoardOf(run).key;
    std::int64_t now = NowMs();
    // Only the opening time is moved back; the expiry still counts from the real time.
    s.openedMs = now - settings.testBackdateMs;
    s.expiresMs = now + settings.sessionLifeS * 1000;
    world.AddSession(s);
    return Json(201, {{"session", s.token}, {"seed", s.seed}, {"expires_in", settings.sessionLifeS}});
}

Reply Api::NewScore(const std::string& address, const std::string& body)
{
    // Taken before any other work, so time spent waiting for the pool neither expires the session
    // nor adds to the time it has been open.
    std::int64_t arrived = NowMs();
    if (std::optional<Reply> limited = Limited(address, "score"))
        return *limited;
    std::variant<Submission, Refusal> read = ReadSubmission(body, known);
    if (auto* refused = std::get_if<Refusal>(&read))
        return Error(refused->status, refused->error);
    const Submission& claim = std::get<Submission>(read);
    std::optional<SessionRow> session = world.FindSession(claim.session);
    if (!session)
        return Error(404, "There is no such session.");
    if (arrived > session->expiresMs)
        return Error(410, "The session has expired; start a new run.");
    RunArgs run{session->mhz, session->level, session->code};
    if (claim.demo.seed != static_cast<std::uint64_t>(session->seed) || !run.Match(claim.demo.args))
        return Error(422, "The demo was played with another seed or other arguments than its session's.");
    if (session->lastDemo) {
        std::optional<std::string> text = world.Demo(*session->lastDemo);
        std::string error;
        // An earlier demo that cannot be found or parsed leaves `before` empty, and the new one is
        // then refused with 409.
        std::optional<kv::Demo> before = text ? kv::ParseDemo(*text, error) : std::nullopt;
        if (!before || !Extends(claim.demo, *before))
            return Error(409, "The demo does not extend the one this session sent before.");
    }
    std::optional<Reply> reply;
    // The job writes to locals by reference and `reply` is read right after, so this relies on Run
    // returning true only once the job has finished.
    if (!pool.Run([&] { reply = Judge(claim, *session, arrived); }))
        return Error(503, "The server is busy verifying other games; try again shortly.");
    return *reply;
}

Reply Api::Judge(const Submission& claim, const SessionRow& session, std::int64_t arrivedMs)
{
    // No run can have taken longer than the session has been open (2% is
    // left for clocks that run apart), so the replay stops there.
    std::int64_t openMs = std::max<std::int64_t>(0, arrivedMs - session.openedMs);
    // For a session open 98,000 ms the replay's limit is 100,001 ms. The extra 1 makes up for the
    // rounding down, and the exact test below decides: 100,000 virtual ms pass, 100,001 do not.
    Verdict verdict = Verify(claim.demo, data, openMs * 100 / 98 + 1);
    const kv::DemoReplay& r = verdict.replay;
    if (r.stoppedEarly || verdict.virtualMs * 98 > openMs * 100)
        return Error(422, "The demo was sent sooner than it could have been played since its session opened.");
    if (!r.drift.empty())
        return Error(422, "The replay does not prove the game: " + Clean(r.drift, 300) + ".");
    if (!r.matched || r.status != 0)
        return Error(422, "The game refused the demo's arguments.");
    if (r.games.empty())
        return Error(422, "No game of the run ends in this demo.");
    // The count of games ended in the demo is the number of its last game. If the session already
    // has 2, a demo with 2 is refused and one with 3 is listed as game 3.
    const int game = static_cast<int>(r.games.size());
    if (game <= session.games)
        return Error(409, "That game of the run was sent already.");
    const kv::GameEnd& last = r.games.back();
    // A game's length runs from the end of the game before it: ends at frames 5000 and 8200 give
    // 3200 for the second. The first counts from frame 0.
    std::uint32_t startFrame = r.games.size() > 1 ? r.games[r.games.size() - 2].frame : 0;
    EntryRow entry{RandomHex(12), claim.initials, last.score, last.frame - startFrame, NowMs()};
    std::optional<std::int64_t> rank = world.AddEntry(session, game, session.board, entry, claim.demoText);
    // The session row was read before the replay, so another demo of the run may have been stored
    // since; an empty rank reports that.
    if (!rank)
        return Error(409, "Another demo of this run was sent meanwhile.");
    return Json(201, {{"id", entry.id}, {"score", entry.score}, {"rank", *rank}});
}

Reply Api::GetBoard(const std::optional<std::string>& mhz, const std::optional<std::string>& level,
                    const std::optional<std::string>& code, const std::optional<std::string>& limit)
{
    int most = 100;
    if (limit) {
        // The length and digit tests come first because stoi throws on text without a number or on
        // one too large for an int. "0100" is read as 100, while "10000" is refused for its
        // length.
        std::optional<int> asked = limit->size() <= 4 && !limit->empty() &&
                                           std::all_of(limit->begin(), limit->end(), [](char c) { return c >= '0' && c <= '9'; })
                                       ? std::optional<int>(std::stoi(*limit))
                                       : std::nullopt;
        if (!asked || *asked < 1 || *asked > 1000)
            return Error(400, "The limit must be a whole number from 1 to 1000.");
        most = *asked;
    }
    std::variant<RunArgs, Refusal> read = ReadBoardQuery(mhz, level, code);
    if (auto* refused = std::get_if<Refusal>(&read))
        return Error(refused->status, refused->error);
    Board board = BoardOf(std::get<RunArgs>(read));
    json entries = json::array();
    int rank = 0;
    for (const EntryRow& e : world.Board(board.key, most))
        entries.push_back({{"rank", ++rank},
                           {"initials", e.initials},
                           {"score", e.score},
                           {"id", e.id},
                           {"frames", e.frames},
                           {"at", Iso8601(e.atMs)}});
    json shared = {{"mhz_from", board.fromMhz}, {"mhz_to", board.toMhz}, {"level", board.level},
                   {"shots", board.shots}};
    return Json(200, {{"entries", entries}, {"board", shared}});
}

Reply Api::GetDemo(const std::string& id)
{
    std::optional<std::string> text = world.Demo(id);
    if (!text)
        return Error(404, "There is no such demo.");
    // The stored text goes back as it is, not wrapped in JSON, so the reply names its own type.
    return {200, *text, "text/plain; charset=us-ascii"};
}

} // namespace kvserver
