// kveltrim-server [options]: the world table. Lists a game's score once it
// has replayed the game's demo itself, with the game's own library.

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/places.h"
#include "server/api.h"

#ifndef KVELTRIM_VERSION
#define KVELTRIM_VERSION "0"
#endif

namespace {

namespace fs = std::filesystem;

// Printed to standard output when help is asked for and to standard error after a bad option. The
// defaults for address, connections, workers and queue are set in Options and in Serve, so a
// change there needs the same change in this text.
constexpr const char* USAGE =
    "usage: kveltrim-server [options]\n"
    "Serves the world table: every score listed is proved by replaying its game.\n"
    "  --db=FILE             the SQLite database (default $XDG_DATA_HOME/kveltrim/world.db)\n"
    "  --db=postgresql://... a PostgreSQL database, which any number of servers can share\n"
    "  --listen=HOST:PORT    where to serve (default 127.0.0.1:8034; port 0 picks a free one)\n"
    "  --site=DIR            serve the browser game from DIR at /\n"
    "  --workers=N           verification threads (default: one per core)\n"
    "  --queue=N             games that may wait for a worker before 503 (default 4 per worker)\n"
    "  --connections=N       database connections kept open (default 16)\n"
    "  --allow-origin=ORIGIN let pages of ORIGIN call the API (CORS); may be given again\n"
    "  --rate=N              sessions, and scores, one address may ask for a minute (default 60)\n"
    "  --session-life=S      seconds a session stays open (default 21600)\n"
    "  --data=DIR            the game's data files (default: found as the game finds them)\n"
    "  --test-backdate=S     for tests only: sessions count as opened S seconds earlier\n"
    "  -h, --help            this help\n"
    "  -V, --version         the version\n";

// Filled by ParseOptions, then read by Serve. An empty optional means the option was not given,
// and Serve then decides: the default database file, no page at /, and a queue of four games per
// worker. The start values of the plain fields are the defaults.
struct Options {
    std::optional<std::string> db;
    std::string host = "127.0.0.1";
    int port = 8034;
    std::optional<fs::path> site;
    std::optional<fs::path> data;
    // hardware_concurrency may return 0 when the number of cores is not known; the pool then still
    // gets one worker.
    int workers = std::max(1u, std::thread::hardware_concurrency());
    std::optional<int> queue;
    int connections = 16;
    std::vector<std::string> origins;
    kvserver::ApiSettings api;
};

// The number must fill the whole text. from_chars stops at the first character that is no digit,
// so "80x" leaves end short of the text's end and is refused; an empty text, a leading blank or
// plus sign and a number beyond 64 bits are refused too. The bounds themselves are allowed: with 0
// and 65535, "65535" passes and "65536" does not.
std::optional<std::int64_t> Whole(const std::string& text, std::int64_t least, std::int64_t most)
{
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// The options; a status to exit with for help, the version or a mistake.
std::optional<int> ParseOptions(int argc, char** argv, Options& o)
{
    // Arguments are taken from left to right, and one given again replaces the earlier value,
    // except --allow-origin, which adds to the list. Help or the version ends the program at once,
    // before later arguments are looked at.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << USAGE;
            return 0;
        }
        if (arg == "-V" || arg == "--version") {
            std::cout << "kveltrim-server " KVELTRIM_VERSION "\n";
            return 0;
        }
        // Split at the first equals sign, so the value may hold more of them, as a database
        // address with parameters does. With no equals sign the name is the whole argument.
        std::size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
        // The branches below require good, so an option with no value or an empty one falls
        // through to the last else and is refused like an unknown name.
        bool good = eq != std::string::npos && !value.empty();
        std::optional<std::int64_t> n;
        if (good && name == "--db") {
            o.db = value;
        } else if (good && name == "--listen") {
            // The last colon divides host from port, as an IPv6 host has colons of its own:
            // "[::1]:8034" gives "[::1]" and 8034. A colon in first place would leave the host
            // empty, so it is refused.
            std::size_t colon = value.rfind(':');
            n = colon == std::string::npos ? std::nullopt : Whole(value.substr(colon + 1), 0, 65535);
            good = n && colon > 0;
            if (good) {
                o.host = value.substr(0, colon);
                // An IPv6 address in brackets, as in a URL: [::1]:8034.
                if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                    o.host = o.host.substr(1, o.host.size() - 2);
                o.port = static_cast<int>(*n);
            }
        } else if (good && name == "--site") {
            o.site = value;
        } else if (good && name == "--data") {
            o.data = value;
        } else if (good && name == "--workers") {
            // n is set and tested in one step, here and in the branches below; a refused number
            // leaves the option's field as it was.
            good = (n = Whole(value, 1, 1024)).has_value();
            if (good)
                o.workers = static_cast<int>(*n);
        } else if (good && name == "--queue") {
            // Zero is allowed here, unlike for workers: no game may then wait for a worker.
            good = (n = Whole(value, 0, 100000)).has_value();
            if (good)
                o.queue = static_cast<int>(*n);
        } else if (good && name == "--connections") {
            good = (n = Whole(value, 1, 1000)).has_value();
            if (good)
                o.connections = static_cast<int>(*n);
        } else if (good && name == "--allow-origin") {
            o.origins.push_back(value);
        } else if (good && name == "--rate") {
            good = (n = Whole(value, 1, 1000000000)).has_value();
            if (good)
                o.api.ratePerMinute = *n;
        } else if (good && name == "--session-life") {
            good = (n = Whole(value, 1, 366 * 86400)).has_value();
            if (good)
                o.api.sessionLifeS = *n;
        } else if (good && name == "--test-backdate") {
            // At most 366 days, 31622400 seconds. The product with 1000 is worked out in 64 bits,
            // where 31622400000 fits; it would not fit in 32.
            good = (n = Whole(value, 0, 366 * 86400)).has_value();
            if (good)
                o.api.testBackdateMs = *n * 1000;
        } else {
            good = false;
        }
        if (!good) {
            std::cerr << "kveltrim-server: bad option " << kvserver::Clean(arg) << "\n" << USAGE;
            return 2;
        }
    }
    return std::nullopt;
}

// The database when none is named: world.db in the player's data folder.
std::optional<std::string> DefaultDatabase()
{
    std::string why;
    std::optional<fs::path> dir = kv::SystemPlayerDir(why);
    if (!dir) {
        std::cerr << "kveltrim-server: no --db given, and the default needs " << why << "\n";
        return std::nullopt;
    }
    // The folder is made first because SQLite creates a missing database file but not the folders
    // above it.
    if (std::optional<std::string> fault = kv::MakeDirectory(*dir)) {
        std::cerr << "kveltrim-server: cannot make " << dir->string() << ": " << *fault << "\n";
        return std::nullopt;
    }
    return (*dir / "world.db").string();
}

// Shared by LogRequest and the exception handler in Serve, which run on the threads that answer
// requests. It is not recursive, so a holder must let go before it calls anything that logs.
std::mutex logLock;

// One line for each request: when, who, what, the answer.
void LogRequest(const httplib::Request& req, const httplib::Response& res)
{
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's own tm; plain gmtime uses one static buffer that several request
    // threads would overwrite. The text made below takes 20 characters and the closing zero, so 32
    // bytes are enough.
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard<std::mutex> hold(logLock);
    // Address, method and path come from outside, so they pass through Clean, each with its own
    // cut. A line break sent in a path becomes \x0A and cannot start a log line of its own.
    std::fprintf(stderr, "%s %s %s %s %d %zu\n", when, kvserver::Clean(req.remote_addr, 64).c_str(),
                 kvserver::Clean(req.method, 16).c_str(), kvserver::Clean(req.path, 200).c_str(), res.status,
                 res.body.size());
}

void Send(httplib::Response& res, const kvserver::Reply& reply)
{
    res.status = reply.status;
    res.set_content(reply.body, reply.type.c_str());
}

// Keeps apart a parameter that is absent (nullopt) and one given without a value (an empty
// string). ReadBoardQuery takes both as level 1 for the level, but refuses both for the speed.
std::optional<std::string> Query(const httplib::Request& req, const char* name)
{
    if (!req.has_param(name))
        return std::nullopt;
    return req.get_param_value(name);
}

// Sets up in order of need: data files, database, worker pool, API, HTTP server. The handlers hold
// references to these locals, which works because listen_after_bind blocks in this function until
// the server stops. On return they are destroyed in reverse, so the HTTP server goes before the
// API it calls, and the API before the pool and the database. Gives 2 when the start fails and 0
// after a stop.
int Serve(const Options& o)
{
    std::string where;
    if (o.db) {
        where = *o.db;
    } else if (std::optional<std::string> file = DefaultDatabase()) {
        where = *file;
    } else {
        return 2;
    }
    auto data = std::make_unique<kv::DataFiles>();
    if (std::optional<std::string> error = kv::LoadDataFiles(kv::DataDirs(o.data, kv::ProgramDir()), *data)) {
        std::cerr << "kveltrim-server: " << *error << "\n";
        return 2;
    }
    // The address may hold a password: it is never printed.
    std::string shown = kvserver::IsPostgres(where) ? "PostgreSQL" : where;
    // Declared outside the try so that it outlives it. A DbError ends the start with status 2;
    // other exceptions pass on to main, which ends with 7.
    std::unique_ptr<kvserver::World> world;
    try {
        world = std::make_unique<kvserver::World>(where, static_cast<std::size_t>(o.connections));
    } catch (const kvserver::DbError& e) {
        std::cerr << "kveltrim-server: " << e.what() << "\n";
        return 2;
    }
    kvserver::VerifyPool pool(o.workers, static_cast<std::size_t>(o.queue.value_or(4 * o.workers)));
    kvserver::Api api(*world, pool, *data, o.api);

    httplib::Server http;
    // A score request keeps its thread until the replay is judged, so there is a thread for each
    // game being replayed or waiting, and 32 more for boards, demos and sessions. With 8 workers
    // and the default queue of 32 that makes 72; the cap gives at most 512.
    const int threads = std::min(o.workers + o.queue.value_or(4 * o.workers), 480) + 32;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(kvserver::MAX_BODY_BYTES);
    // Replies go out at once, not held back for the next packet.
    http.set_tcp_nodelay(true);
    http.set_logger(LogRequest);
    // Pages of the origins given may call the API; others get no CORS headers.
    http.set_pre_routing_handler([&o](const httplib::Request& req, httplib::Response& res) {
        std::string origin = req.get_header_value("Origin");
        // The origin must equal a listed one byte for byte, scheme and port included.
        bool allowed = !origin.empty() && std::find(o.origins.begin(), o.origins.end(), origin) != o.origins.end();
        if (allowed) {
            // This header names a single origin, so the one that asked is sent back rather than
            // the list. Vary tells caches that the reply depends on it.
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        // A browser's preflight is answered here, before routing, since no route takes OPTIONS.
        // The rfind from position 0 tests whether the path starts with /api/.
        if (req.method == "OPTIONS" && req.path.rfind("/api/", 0) == 0) {
            if (allowed) {
                res.set_header("Access-Control-Allow-Methods", "GET, POST");
                res.set_header("Access-Control-Allow-Headers", "Content-Type");
                res.set_header("Access-Control-Max-Age", "86400");
            }
            res.status = allowed ? 204 : 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every error is a JSON sentence, the library's own (413, 404) too.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // An error reply of the API arrives here with its own sentence already set, and keeps it.
        if (!res.body.empty())
            return;
        // The library refuses a form of more than 8 kB with 413 too.
        bool form = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded";
        // The form case must come before the plain 413, which would match it as well.
        const char* sentence = res.status == 413 && form ? "Send the request as application/json."
                               : res.status == 413       ? "The request is larger than the 16 MB this server takes."
                               : res.status == 404       ? "There is nothing here."
                                                         : "The request could not be served.";
        Send(res, kvserver::Error(res.status, sentence));
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            // An exception_ptr can be read only by throwing it again. What is no std::exception
            // keeps the text "unknown".
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        {
            std::lock_guard<std::mutex> hold(logLock);
            std::fprintf(stderr, "kveltrim-server: request failed: %s\n", kvserver::Clean(what, 300).c_str());
        }
        // The caller gets a fixed sentence; the cause goes to the log alone.
        Send(res, kvserver::Error(500, "The server could not answer; try again later."));
    });

    // The handlers only unpack the request and pass it on; checks, limits and the choice of status
    // are left to the API.
    http.Post("/api/v1/sessions", [&api](const httplib::Request& req, httplib::Response& res) {
        Send(res, api.NewSession(req.remote_addr, req.body));
    });
    http.Post("/api/v1/scores", [&api](const httplib::Request& req, httplib::Response& res) {
        Send(res, api.NewScore(req.remote_addr, req.body));
    });
    http.Get("/api/v1/scores", [&api](const httplib::Request& req, httplib::Response& res) {
        Send(res, api.GetBoard(Query(req, "mhz"), Query(req, "level"), Query(req, "code"), Query(req, "limit")));
    });
    // Exactly 24 lower-case hex digits. Another form of id matches no route and gets the 404 of
    // the error handler.
    http.Get(R"(/api/v1/demos/([0-9a-f]{24}))", [&api](const httplib::Request& req, httplib::Response& res) {
        Send(res, api.GetDemo(req.matches[1]));
    });
    if (o.site && !http.set_mount_point("/", o.site->string())) {
        std::cerr << "kveltrim-server: --site: " << o.site->string() << " is not a folder\n";
        return 2;
    }

    // bind_to_any_port returns the port it got, bind_to_port only whether it worked, so there the
    // port asked for stands. Binding comes before listening so that the real port can be printed
    // first.
    int port = o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port < 0) {
        std::cerr << "kveltrim-server: cannot listen on " << o.host << ":" << o.port << "\n";
        return 2;
    }
    // Ctrl+C or a TERM stops taking requests; those being answered finish.
    std::thread stopper([&http] {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        int sig = 0;
        // sigwait needs the signals blocked in every thread, or they would end the process in the
        // usual way. main blocks them before this thread starts, and threads inherit the mask.
        sigwait(&stop, &sig);
        // A stop asked for before the server runs would be lost.
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        http.stop();
    });
    // Detached, because a join would hang if listening ended without a signal.
    stopper.detach();
    // ParseOptions took the brackets off for binding; a URL needs them back, so ::1 is shown as
    // [::1].
    std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    // endl flushes, so a program that reads this line through a pipe gets the port at once. The
    // tests find the server by it.
    std::cout << "kveltrim-server: serving on http://" << host << ":" << port << "/ (" << shown << ", "
              << o.workers << " verification workers" << (o.site ? ", the page from " + o.site->string() : "")
              << ")" << std::endl;
    http.listen_after_bind();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The stop signals are taken by one thread; every other thread blocks them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // This must stay ahead of Serve, which starts the threads that inherit the mask.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection the other side has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    if (std::optional<int> status = ParseOptions(argc, argv, options))
        return *status;
    try {
        return Serve(options);
    } catch (const std::exception& e) {
        std::cerr << "kveltrim-server: stopped by an unexpected failure: " << e.what() << "\n";
        return 7;
    }
}
