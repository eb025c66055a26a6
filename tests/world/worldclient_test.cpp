// The launcher's world table client against a real kveltrim-server started
// here (SQLite in a temporary folder), on the headless host: a scripted game
// on --world is sent and listed with the server's replay's score; with no
// server there, the run plays on and says so in one line; a refusal from the
// server is one line; neither touches the local table.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "../program.h"

extern char** environ;

namespace {

using kvtest::Has;
using kvtest::Result;
using kvtest::RunProgram;
using kvtest::TempDir;
using nlohmann::json;

// kveltrim-server on a port of its own choosing, with a database in `dir`.
class Server {
public:
    explicit Server(const TempDir& dir, std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {KV_SERVER, "--db=" + (dir / "world.db").string(), "--listen=127.0.0.1:0",
                                         "--workers=2"};
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its log of requests is not the test's.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(posix_spawn(&pid, KV_SERVER, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // "kveltrim-server: serving on http://127.0.0.1:PORT/ ..." once it listens.
        std::string said;
        char c = 0;
        while (said.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1)
            said += c;
        ::close(out[0]);
        std::smatch port;
        if (std::regex_search(said, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/")))
            url = "http://127.0.0.1:" + port[1].str();
        EXPECT_FALSE(url.empty()) << said;
    }
    ~Server()
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }

    // GETs `path`: the status and the body.
    std::pair<int, std::string> Get(const std::string& path) const
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1))));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
            std::string ask = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            if (::write(fd, ask.data(), ask.size()) == static_cast<ssize_t>(ask.size())) {
                char buffer[4096];
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    reply.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        std::size_t body = reply.find("\r\n\r\n");
        if (reply.rfind("HTTP/1.", 0) != 0 || body == std::string::npos)
            return {0, reply};
        return {std::stoi(reply.substr(9, 3)), reply.substr(body + 4)};
    }

    std::string url;

private:
    pid_t pid = 0;
};

// A short game: steered and firing, its state dumped as Esc ends it at
// frame 400 (a game ended so asks for no initials), then Esc at the title
// ends the run.
constexpr const char* GAME = "t100 press SPACE\nf20 down PERIOD\nf60 up PERIOD\nf70 down SPACE\nf72 up SPACE\n"
                             "f120 down SPACE\nf122 up SPACE\nf200 down SPACE\nf202 up SPACE\n"
                             "f400 state over.json\nf400 down ESC\nt3500 up ESC\nt40000 press ESC\n";

// Ten entries of -1, which any score would beat.
std::vector<std::uint8_t> LowTable()
{
    std::vector<std::uint8_t> table;
    for (int n = 0; n < 10; ++n)
        table.insert(table.end(), {'L', 'O', 'W', 0xFF, 0xFF, 0xFF, 0xFF});
    return table;
}

json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

// The lines of `out` that say `part`.
int LinesWith(const std::string& out, const std::string& part)
{
    int lines = 0;
    for (std::size_t at = 0; (at = out.find(part, at)) != std::string::npos; at += part.size())
        ++lines;
    return lines;
}

TEST(WorldClient, AScriptedGameIsSentAndListedWithTheReplaysScore)
{
    TempDir dir;
    Server server(dir);
    ASSERT_FALSE(server.url.empty());
    kvtest::WriteText(dir / "game.txt", GAME);
    Result run = RunProgram(dir, "--world=" + server.url + " --world-initials=tst --script=game.txt 33");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "kveltrim: playing on the world table at " + server.url)) << run.out;

    json over = ReadJson(dir / "over.json");
    ASSERT_TRUE(over.is_object());
    std::int64_t score = over["score"].get<std::int64_t>();
    EXPECT_GT(score, 0) << "the game scored";
    EXPECT_TRUE(Has(run.out, "kveltrim: world table: " + std::to_string(score) + " points listed at rank 1\n"))
        << run.out;

    auto [status, body] = server.Get("/api/v1/scores?mhz=33&level=1&code=");
    ASSERT_EQ(status, 200) << body;
    json board = json::parse(body, nullptr, false);
    ASSERT_EQ(board["entries"].size(), 1u) << body;
    const json& entry = board["entries"][0];
    EXPECT_EQ(entry["initials"], "TST");
    EXPECT_EQ(entry["score"].get<std::int64_t>(), score);

    // The demo the table keeps replays through --play in sync.
    auto [found, demo] = server.Get("/api/v1/demos/" + entry["id"].get<std::string>());
    ASSERT_EQ(found, 200);
    kvtest::WriteText(dir / "listed.dem", demo);
    Result replay = RunProgram(dir, "--play=listed.dem");
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_TRUE(Has(replay.out, "in sync to the end")) << replay.out;
}

// A port that takes connections and never answers, while it lives.
struct SilentPort {
    SilentPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), size), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
        url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    }
    ~SilentPort() { ::close(fd); }
    int fd = -1;
    std::string url;
};

TEST(WorldClient, WithNoServerThereTheRunPlaysOnAndSaysSoInOneLine)
{
    std::string gone;
    {
        // A server that was there a moment ago: its port is closed now.
        TempDir other;
        Server server(other);
        gone = server.url;
    }
    SilentPort silent; // the launcher waits for it a moment only
    for (const std::string& url : {gone, silent.url}) {
        TempDir dir;
        kvtest::WriteBytes(dir / "HI.TBL", LowTable());
        kvtest::WriteText(dir / "game.txt", GAME);
        Result run = RunProgram(dir, "--world=" + url + " --world-initials=TST --script=game.txt 33");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(LinesWith(run.out, "\n"), 1) << run.out;
        EXPECT_TRUE(Has(run.out, "kveltrim: no session from the world table at " + url + ": ")) << run.out;
        EXPECT_TRUE(Has(run.out, "; this run plays unseeded and sends no games\n")) << run.out;
        // The game was played to its 400th frame, and the local table is as
        // it was. (Its score is not asked for: unseeded, the balls fall
        // differently each run, and the blind shots may hit none.)
        json over = ReadJson(dir / "over.json");
        ASSERT_TRUE(over.is_object());
        EXPECT_EQ(over["frame"], 400);
        EXPECT_EQ(kvtest::ReadBytes(dir / "HI.TBL"), LowTable());
    }
}

TEST(WorldClient, ARefusalFromTheServerIsOneLineAndTheTableIsKept)
{
    TempDir dir;
    // Sessions that close after a second: the game, sent once it could
    // have been played (some 4 s), comes too late.
    Server server(dir, {"--session-life=1"});
    ASSERT_FALSE(server.url.empty());
    kvtest::WriteBytes(dir / "HI.TBL", LowTable());
    kvtest::WriteText(dir / "game.txt", GAME);
    Result run = RunProgram(dir, "--world=" + server.url + " --world-initials=TST --script=game.txt 33");
    EXPECT_EQ(run.status, 0) << run.out;
    std::smatch refused;
    ASSERT_TRUE(std::regex_search(run.out, refused, std::regex("kveltrim: the world table refused \\(410\\): [^\n]+\n")))
        << run.out;
    // The session, the headless run's end before the game could be sent,
    // and the refusal.
    EXPECT_EQ(LinesWith(run.out, "\n"), 3) << run.out;
    EXPECT_TRUE(Has(run.out, "kveltrim: sending the last game to the world table...\n")) << run.out;
    EXPECT_EQ(kvtest::ReadBytes(dir / "HI.TBL"), LowTable());
    auto [status, body] = server.Get("/api/v1/scores?mhz=33&level=1&code=");
    EXPECT_EQ(json::parse(body, nullptr, false)["entries"].size(), 0u) << body;
}

} // namespace
