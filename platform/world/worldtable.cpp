/*
 * Opens a play session with a server over HTTP and posts finished games to it from a background
 * thread. OpenWorldSession checks the server's answer and builds the WorldSession whose token, URL
 * and opening time WorldSender then uses. On the caller's thread, send() builds the request body
 * and queues it; Sending() takes the games off in order, waits until each one's earliest time,
 * posts it and prints a line on the outcome. The mutex guards the queue and both flags, and is
 * released while the worker sleeps or posts.
 */
#include "platform/world/worldtable.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/world/http.h"

namespace kv {

namespace {

using nlohmann::json;

// The server's "error" sentence, or what the status says.
std::string Refusal(const HttpReply& reply)
{
    // With exceptions turned off, a body that is not JSON gives a value that is no object, so it
    // ends as "no reason given".
    json body = json::parse(reply.body, nullptr, false);
    std::string why = body.is_object() && body.contains("error") && body["error"].is_string()
                          ? body["error"].get<std::string>()
                          : "no reason given";
    return "refused (" + std::to_string(reply.status) + "): " + OneLine(why);
}

std::string WithoutTrailingSlash(std::string url)
{
    // The paths added later begin with "/", so all trailing ones go: "host//" becomes "host".
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

std::optional<WorldSession> OpenWorldSession(const std::string& url, const WorldBoard& board, std::string& why)
{
    WorldSession session;
    session.url = WithoutTrailingSlash(url);
    json ask = {{"mhz", board.mhz}, {"level", board.level}, {"code", board.code}};
    HttpReply reply = PostJson(session.url + "/api/v1/sessions", ask.dump(), SESSION_WAIT);
    if (reply.status == 0) {
        why = OneLine(reply.error);
        return std::nullopt;
    }
    if (reply.status != 201) {
        why = Refusal(reply);
        return std::nullopt;
    }
    json got = json::parse(reply.body, nullptr, false);
    // The types are checked first because get() below throws on a wrong one; a negative or
    // fractional seed is refused here too.
    if (!got.is_object() || !got.contains("session") || !got["session"].is_string() || !got.contains("seed") ||
        !got["seed"].is_number_unsigned()) {
        why = "its answer is not a session";
        return std::nullopt;
    }
    // Counted from its answer, no sooner than the server opened it.
    session.opened = std::chrono::steady_clock::now();
    session.token = got["session"].get<std::string>();
    session.seed = got["seed"].get<std::uint64_t>();
    return session;
}

WorldSender::WorldSender(WorldSession session_, std::ostream& out_, std::ostream& err_)
    : session(std::move(session_)), out(out_), err(err_), sender([this] { Sending(); })
{
}

WorldSender::~WorldSender()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        closing = true;
        if (!games.empty() || sending)
            Say(out, "kveltrim: sending the last game to the world table...");
    }
    queued.notify_one();
    sender.join();
}

void WorldSender::Say(std::ostream& to, const std::string& line)
{
    // One whole line, flushed, whichever thread says it.
    to << line + "\n" << std::flush;
}

void WorldSender::send(Demo soFar, std::string initials, std::int64_t playedUs)
{
    json body = {{"session", session.token}, {"initials", initials}, {"demo", DemoText(soFar)}};
    // With playedUs at 90,000,000, notBefore is 90 s after the session opened, and Sending() posts
    // no sooner than 91 s.
    Game game{body.dump(), session.opened + std::chrono::microseconds(playedUs)};
    {
        std::lock_guard<std::mutex> hold(lock);
        games.push_back(std::move(game));
    }
    queued.notify_one();
}

void WorldSender::Sending()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        // An empty queue after this wait means closing is set, so games already queued are still
        // sent before the thread ends.
        queued.wait(hold, [this] { return closing || !games.empty(); });
        if (games.empty())
            return;
        Game game = std::move(games.front());
        games.pop_front();
        // Set under the same lock as the pop, so the destructor sees the game either queued or
        // being sent, with no gap between.
        sending = true;
        hold.unlock();
        // Asleep until the game could have been played in real time (a
        // second over, for the clocks' grain), unless the run is ending.
        std::this_thread::sleep_until(game.notBefore + std::chrono::seconds(1));
        HttpReply reply = PostJson(session.url + "/api/v1/scores", game.json, SEND_WAIT);
        json got = reply.status == 201 ? json::parse(reply.body, nullptr, false) : json();
        if (reply.status == 0)
            Say(err, "kveltrim: game not sent to the world table: " + OneLine(reply.error));
        else if (reply.status != 201)
            Say(err, "kveltrim: the world table " + Refusal(reply));
        else if (got.is_object() && got.value("score", json()).is_number_integer() &&
                 got.value("rank", json()).is_number_integer())
            Say(out, "kveltrim: world table: " + std::to_string(got["score"].get<std::int64_t>()) +
                         " points listed at rank " + std::to_string(got["rank"].get<std::int64_t>()));
        else
            Say(err, "kveltrim: the world table took the game, but its answer is not a listing");
        hold.lock();
        sending = false;
    }
}

} // namespace kv
