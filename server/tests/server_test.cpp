// The world table's server as players and those who run it meet it: a real
// kveltrim-server process on a free port, real games recorded by the game's
// headless host with the seeds the server gave, over SQLite and over a
// PostgreSQL cluster each test starts for itself.

#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "demo/demo.h"
#include "server/database.h"

// POSIX leaves this declaration to the program. It is handed to the spawned programs so that they
// run in the tests' own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A folder of its own for a test, removed with its contents when the object goes. What still uses
// the folder must be stopped before then, so the order of members matters where one is held in a
// class.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // A string that can be written to, because mkdtemp replaces the six X in place.
        std::string pattern = (fs::temp_directory_path() / "kvserver.XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // With an error_code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Read in binary, so demos can be compared byte for byte. A file that cannot be opened gives an
// empty text.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& file, const std::string& text)
{
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before a program is started on it.
    std::ofstream(file, std::ios::binary) << text;
}

// Runs a program to its end; its exit status.
int RunProgram(const std::vector<std::string>& argv, const fs::path& out = "/dev/null", const fs::path& cwd = {})
{
    // The pointers lead into the strings of argv, which must stay unchanged until the spawn
    // returns. The list ends with a null pointer, as exec wants it.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Output is appended, so several runs can share one log, as the two PostgreSQL setup steps do.
    // Standard error is joined to standard output after that is opened; the other way round it
    // would go to the old one.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // The folder is changed in the child alone. This process has one working folder for all its
    // threads, and several of them may be starting games at the same time.
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
    pid_t pid = 0;
    // The p form looks the name up in PATH when it holds no slash, as with setpriv.
    int failed = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a program that could not be started and for one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binds to port 0, so the kernel picks a port, and reads the choice back with getsockname. The
// socket is closed again so that PostgreSQL can bind the port, which it has to be told on its
// command line.
int FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// A kveltrim-server process; its log (standard error) in a file.
class Server {
public:
    // Starts the process and waits until it has printed its address, so a test can send requests
    // as soon as the object exists. Options come after the fixed ones and can therefore override
    // them.
    Server(const std::string& db, std::vector<std::string> options, const fs::path& log, const fs::path& cwd = {})
    {
        std::vector<std::string> argv = {KV_SERVER, "--db=" + db, "--listen=127.0.0.1:0"};
        argv.insert(argv.end(), options.begin(), options.end());
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Standard output goes to the pipe, for the address, and standard error to the log, which
        // is appended to so that a server started again on the same file keeps the earlier lines.
        posix_spawn_file_actions_adddup2(&files, out[1], 1);
        posix_spawn_file_actions_addclose(&files, out[0]);
        posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (!cwd.empty())
            posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
        EXPECT_EQ(posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        // This process must give up its copy of the write end. With it open, a server that dies at
        // the start would not show as end of file, and the loop below would wait out its time
        // limit.
        close(out[1]);
        // The first line names the address it serves on.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c = 0;
        // Read byte by byte up to the first line break. The limit of 20 seconds holds for each
        // wait, and if the server ends, read returns 0 and the loop stops with what came so far.
        while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0 && read(out[0], &c, 1) == 1)
            line += c;
        close(out[0]);
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)")))
            port = std::stoi(m[1]);
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. The port stays 0 after a failed start, and the log says why.
        EXPECT_GT(port, 0) << "the server did not start: " << ReadText(log);
    }
    ~Server()
    {
        // The test matters: a kill with pid 0 would signal this process's whole group, and Kill9
        // leaves 0 behind. Waiting for the end makes the log complete once the destructor is done.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // Ends the server with no chance to finish requests or close the database. It waits as well,
    // so a new server can be started on the same files afterwards.
    void Kill9()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    httplib::Client Client() const
    {
        // Each call gets a client of its own, so threads share no connection. The long read
        // timeout is for scores, which are answered after the replay.
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(120);
        c.set_connection_timeout(10);
        return c;
    }

    pid_t pid = 0;
    int port = 0;
};

// Status 0 means that no HTTP answer came, as when the server is killed during a request. If the
// reply is not JSON, body is a discarded value and text still holds the reply as sent.
struct Answer {
    int status = 0;
    json body;
    std::string text;
};

Answer Post(const Server& server, const std::string& path, const std::string& body)
{
    httplib::Client c = server.Client();
    auto res = c.Post(path.c_str(), body, "application/json");
    if (!res)
        return {0, nullptr, ""};
    return {res->status, json::parse(res->body, nullptr, false), res->body};
}

Answer Get(const Server& server, const std::string& path, const httplib::Headers& headers = {})
{
    httplib::Client c = server.Client();
    auto res = c.Get(path.c_str(), headers);
    if (!res)
        return {0, nullptr, ""};
    return {res->status, json::parse(res->body, nullptr, false), res->body};
}

struct Session {
    std::string token;
    std::uint64_t seed = 0;
};

Session Open(const Server& server, const std::string& request = R"({"mhz":33,"level":1,"code":""})")
{
    Answer a = Post(server, "/api/v1/sessions", request);
    EXPECT_EQ(a.status, 201) << a.text;
    // Without this return a failed request would have its fields read from an error reply. The
    // empty session lets the test go on and fail with its own messages.
    if (a.status != 201)
        return {};
    return {a.body["session"].get<std::string>(), a.body["seed"].get<std::uint64_t>()};
}

// The scripts the games are played with on the headless host: Space at the
// title starts a game, the ship fires every 20 frames and never steers, so
// the bombs end most games within a minute, and Esc at frames 6000 and
// 12000 ends one still going.
std::string FiringScript(const std::vector<int>& startsMs, int quitMs, bool fire = true)
{
    // Lines starting with t count milliseconds, those with f frames. Without fire the ship does
    // not shoot, which gives a different run on the same seed.
    std::ostringstream s;
    s << "f6000 press ESC\nf12000 press ESC\n";
    for (int t : startsMs)
        s << "t" << t << " press SPACE\n";
    // Presses at frames 10, 30, 50 and so on up to 39990, each let go five frames later.
    for (int f = 10; fire && f < 40000; f += 20)
        s << "f" << f << " down SPACE\nf" << f + 5 << " up SPACE\n";
    s << "t" << quitMs << " quit\n";
    return s.str();
}
// One game begun at 2 seconds, with the quit at 400. The tests use this script again and again;
// the seed of the session makes the games differ.
const std::string ONE_GAME = FiringScript({2000}, 400000);

// A run recorded with the session's seed; its demo's text.
std::string Record(const fs::path& dir, std::uint64_t seed, const std::string& script,
                   const std::vector<std::string>& args = {"33"}, const std::string& extraScript = "")
{
    // Atomic, because tests record on several threads at once; each run needs its own file names
    // and folder.
    static std::atomic<int> count{0};
    std::string name = "run" + std::to_string(count++);
    fs::path scriptFile = dir / (name + ".txt"), demo = dir / (name + ".dem");
    WriteText(scriptFile, extraScript + script);
    std::vector<std::string> argv = {KV_BINARY, "--headless", "--seed=" + std::to_string(seed),
                                     "--script=" + scriptFile.string(), "--record=" + demo.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Each run in a folder of its own, so it starts from the default table
    // whatever other tests' games saved meanwhile: a demo holds the table it
    // started with, and two demos of one run must agree on it.
    fs::path runDir = dir / name;
    fs::create_directories(runDir);
    // 6: the run ended before the script's later shots came due, as meant.
    int status = RunProgram(argv, "/dev/null", runDir);
    EXPECT_TRUE(status == 0 || status == 6) << status;
    std::string text = ReadText(demo);
    EXPECT_FALSE(text.empty());
    return text;
}

std::string Claim(const Session& s, const std::string& demo, const std::string& initials = "ABC")
{
    // dump escapes line ends, quotes and control bytes, so a demo arrives as the same text after
    // the server has parsed it.
    return json{{"session", s.token}, {"initials", initials}, {"demo", demo}}.dump();
}

// A PostgreSQL cluster of its own in a temporary folder, started by an
// unprivileged user (this one, or "nobody" when the tests run as root).
class Postgres {
public:
    // started is set only at the very end. Each earlier return leaves the reason in why, and the
    // tests then skip themselves with it instead of failing.
    Postgres()
    {
        fs::path bin;
        std::error_code ec;
        // With several versions installed, the last one the folder listing gives that has an
        // initdb is used.
        if (fs::exists("/usr/lib/postgresql", ec))
            for (const auto& v : fs::directory_iterator("/usr/lib/postgresql"))
                if (fs::exists(v.path() / "bin/initdb"))
                    bin = v.path() / "bin";
        if (bin.empty()) {
            why = "PostgreSQL is not installed (Debian's postgresql package)";
            return;
        }
        // mkdtemp makes the folder for its owner alone. Under root the cluster runs as nobody, who
        // has to pass through this folder to reach its own, so the others get the right to enter
        // but not to list.
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        data = dir.path / "cluster";
        fs::create_directory(data);
        std::vector<std::string> as;
        // PostgreSQL refuses to run as root. The cluster's folder is given to nobody, as initdb
        // wants to own it, and the commands are run through setpriv.
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                why = "no unprivileged user (nobody) to run PostgreSQL as";
                return;
            }
            if (chown(data.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                why = "cannot give the cluster's folder to nobody";
                return;
            }
            as = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
                  "--clear-groups", "--"};
        }
        // Puts the change of user in front of a command. The log is opened before setpriv runs, so
        // nobody needs no right to write in the outer folder.
        auto run = [&](std::vector<std::string> argv) {
            argv.insert(argv.begin(), as.begin(), as.end());
            return RunProgram(argv, dir.path / "setup.log");
        };
        port = FreePort();
        // Kept for the destructor, which must stop the cluster as the same user with the same
        // pg_ctl.
        ctl = as;
        ctl.push_back((bin / "pg_ctl").string());
        // The start is not tried if initdb failed. With -w pg_ctl returns once the server takes
        // connections, so url can be used at once. The socket file goes into the cluster's own
        // folder, where its user may write.
        if (run({(bin / "initdb").string(), "-D", data.string(), "-U", "kv", "--auth=trust", "-E", "UTF8"}) != 0 ||
            run({(bin / "pg_ctl").string(), "-D", data.string(), "-l", (data / "server.log").string(), "-w", "-o",
                 "-p " + std::to_string(port) + " -k " + data.string() + " -c listen_addresses=127.0.0.1", "start"}) != 0) {
            why = "the cluster did not start: " + ReadText(dir.path / "setup.log").substr(0, 400);
            return;
        }
        started = true;
        url = "postgresql://kv@127.0.0.1:" + std::to_string(port) + "/postgres";
    }
    ~Postgres()
    {
        // Runs before the members are destroyed, so the cluster has stopped when dir removes its
        // files. An immediate stop skips the final checkpoint, which is no loss for data about to
        // be deleted.
        if (started) {
            std::vector<std::string> stop = ctl;
            stop.insert(stop.end(), {"-D", data.string(), "-m", "immediate", "stop"});
            RunProgram(stop);
        }
    }

    TempDir dir;
    fs::path data;
    std::vector<std::string> ctl;
    int port = 0;
    bool started = false;
    std::string url, why;
};

// Each test on both databases.
class Api : public testing::TestWithParam<std::string> {
protected:
    // A skip here keeps the test's body from running, so the bodies can count on db being set.
    void SetUp() override
    {
        if (GetParam() == "postgresql") {
            pg = std::make_unique<Postgres>();
            if (!pg->started)
                GTEST_SKIP() << "skipped: " << pg->why;
            db = pg->url;
        } else {
            db = (dir.path / "world.db").string();
        }
    }
    std::unique_ptr<Server> Start(std::vector<std::string> options = {})
    {
        // Requests of the tests come from one address, and the default of 60 a minute would stop
        // some of them. It is added last, so it wins over a rate given in options; a test of the
        // limit has to start its server without this helper.
        options.push_back("--rate=100000");
        return std::make_unique<Server>(db, options, dir.path / "server.log");
    }
    // Sessions are taken as opened a day early, so a game can be sent as
    // soon as it is recorded.
    std::unique_ptr<Server> StartBackdated(std::vector<std::string> options = {})
    {
        options.push_back("--test-backdate=86400");
        return Start(options);
    }

    // Members go in reverse order: the cluster stops before dir is removed. Servers are locals of
    // the test bodies and end before either.
    TempDir dir;
    std::unique_ptr<Postgres> pg;
    std::string db;
};

// Each test of the fixture runs twice, with /0 in its name for SQLite and /1 for PostgreSQL.
INSTANTIATE_TEST_SUITE_P(On, Api, testing::Values("sqlite", "postgresql"));

// Compares two independent sources of the score: the state dumps the game wrote while it was
// recorded, and the server's replay of the demo.
TEST_P(Api, AGameIsListedWithTheReplaysScoreAndItsDemoKeptByteForByte)
{
    auto server = StartBackdated();
    Session s = Open(*server);
    // State dumps every second of the run: the game's own score as it ends
    // (Esc at frame 6000 has ended it by then).
    constexpr int DUMPS_UNTIL = 150000;
    std::string dumps;
    // 149 dumps, from 1000 to 149000 ms. The highest score among them is taken as the game's own,
    // so it does not matter which dump was the first after the end.
    for (int t = 1000; t < DUMPS_UNTIL; t += 1000)
        dumps += "t" + std::to_string(t) + " state " + (dir.path / ("s" + std::to_string(t) + ".json")).string() + "\n";
    std::string demo = Record(dir.path, s.seed, ONE_GAME, {"33"}, dumps);
    std::int64_t played = 0;
    for (int t = 1000; t < DUMPS_UNTIL; t += 1000)
        played = std::max<std::int64_t>(played, json::parse(ReadText(dir.path / ("s" + std::to_string(t) + ".json")))["score"]);
    ASSERT_GT(played, 0);

    // Sent in small letters; the board below must show them as capitals, with the blank kept.
    Answer sent = Post(*server, "/api/v1/scores", Claim(s, demo, "kv "));
    ASSERT_EQ(sent.status, 201) << sent.text;
    EXPECT_EQ(sent.body["score"], played);
    EXPECT_EQ(sent.body["rank"], 1);
    std::string id = sent.body["id"];

    // Speeds 20 to 39 play alike and share the board; 40 does not, nor
    // another start level or a code that gives seven shots.
    for (const char* same : {"mhz=33&level=1&code=", "mhz=20", "mhz=39&level=1"}) {
        Answer board = Get(*server, std::string("/api/v1/scores?") + same);
        ASSERT_EQ(board.status, 200) << same;
        ASSERT_EQ(board.body["entries"].size(), 1u) << same;
        const json& e = board.body["entries"][0];
        EXPECT_EQ(e["rank"], 1);
        EXPECT_EQ(e["initials"], "KV ");
        EXPECT_EQ(e["score"], played);
        EXPECT_EQ(e["id"], id);
        EXPECT_GT(e["frames"].get<int>(), 0);
        EXPECT_TRUE(std::regex_match(e["at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
        EXPECT_EQ(board.body["board"]["mhz_from"], 20);
        EXPECT_EQ(board.body["board"]["mhz_to"], 39);
    }
    // %23 is the number sign in a URL, so this code is K#, which gives seven shots.
    for (const char* other : {"mhz=40", "mhz=33&level=2", "mhz=33&code=K%23"})
        EXPECT_EQ(Get(*server, std::string("/api/v1/scores?") + other).body["entries"].size(), 0u) << other;
    // In turn: a speed below 20, a level above 15, no speed, a speed that is no number, and a
    // limit of zero.
    for (const char* bad : {"mhz=19", "mhz=33&level=16", "level=1", "mhz=x", "mhz=33&limit=0"})
        EXPECT_EQ(Get(*server, std::string("/api/v1/scores?") + bad).status, 400) << bad;

    Answer kept = Get(*server, "/api/v1/demos/" + id);
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.text, demo);
    // The first id has the right form but no demo, so the API answers. The others match no route,
    // and / has no page here, so their JSON comes from the error handler.
    for (const char* nothing : {"/api/v1/demos/000000000000000000000000", "/api/v1/demos/xyz", "/api/v1/demos/",
                                "/api/v1/nothing", "/"}) {
        Answer a = Get(*server, nothing);
        EXPECT_EQ(a.status, 404) << nothing;
        EXPECT_TRUE(a.body.contains("error")) << nothing;
    }
}

TEST_P(Api, SessionsRefuseWhatTheGameRefuses)
{
    auto server = Start();
    Answer ok = Post(*server, "/api/v1/sessions", R"({"mhz":33})");
    ASSERT_EQ(ok.status, 201);
    EXPECT_EQ(ok.body["session"].get<std::string>().size(), 64u);
    EXPECT_GT(ok.body["expires_in"].get<int>(), 0);
    EXPECT_NE(Open(*server).token, Open(*server).token);
    // The number of twenty nines is beyond 64 bits, so the parser makes it a floating value like
    // 1e300, and neither counts as whole. "K# x" fails for its blank, and the list in place of a
    // level for its type.
    for (const char* bad : {"", "[]", "{\"mhz\":19}", "{\"mhz\":32768}", "{\"mhz\":\"33\"}", "{\"mhz\":33,\"level\":0}",
                            "{\"mhz\":33,\"level\":16}", "{\"mhz\":33,\"code\":\"K# x\"}", "{\"mhz\":1e300}",
                            "{\"mhz\":99999999999999999999}", "{\"mhz\":33,\"level\":[1]}"}) {
        Answer a = Post(*server, "/api/v1/sessions", bad);
        EXPECT_EQ(a.status, 400) << bad;
        EXPECT_TRUE(a.body["error"].is_string()) << bad;
    }
}

TEST_P(Api, ScoresAreRefusedWithTheirReasons)
{
    // Backdated, so that none of the cases below is refused for coming too soon after its session
    // opened.
    auto server = StartBackdated();
    Session s = Open(*server);
    std::string demo = Record(dir.path, s.seed, ONE_GAME);
    // Two sessions the demo does not belong to: one with the same arguments but another seed, one
    // opened for another speed.
    Session other = Open(*server);
    Session faster = Open(*server, R"({"mhz":40})");

    // A check of the state changed in the middle: the replay names its frame.
    std::optional<kv::Demo> read;
    std::string error;
    read = kv::ParseDemo(demo, error);
    ASSERT_TRUE(read && read->checks.size() > 10);
    // One bit of the eleventh check is flipped. The message expected below names frame 1100, which
    // rests on how often the game writes checks; if that changes, the number must follow.
    kv::Demo drifted = *read;
    drifted.checks[10].state ^= 1;
    // The demo stays well formed but no longer checks a field called score, which the server
    // demands.
    kv::Demo renamed = *read;
    *std::find(renamed.fields.begin(), renamed.fields.end(), "score") = "scorf";
    // Cuts from the last line that starts the end record, so the demo stops without it.
    std::string cut = demo.substr(0, demo.rfind("end "));
    std::string noGame = Record(dir.path, s.seed, "t1000 quit\n");

    // says is a part of the sentence expected, so its wording may change around it.
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* says;
    } cases[] = {
        {"no JSON", "{", 400, "JSON"},
        {"a list", "[1,2]", 400, "JSON"},
        {"no demo", json{{"session", s.token}, {"initials", "ABC"}}.dump(), 400, "demo"},
        {"two initials", Claim(s, demo, "AB"), 400, "initials"},
        {"a digit", Claim(s, demo, "A1C"), 400, "initials"},
        {"not a demo", Claim(s, "hello\n"), 400, "not a demo"},
        {"a control byte", Claim(s, demo + "\x01"), 400, "not a demo"},
        {"unknown session", Claim(Session{"0123", 0}, demo), 404, "session"},
        {"another seed", Claim(other, demo), 422, "seed"},
        {"other arguments", Claim(faster, demo), 422, "arguments"},
        {"out of sync", Claim(s, kv::DemoText(drifted)), 422, "demo out of sync at frame 1100"},
        {"a field left out", Claim(s, kv::DemoText(renamed)), 422, "score"},
        {"no end check", Claim(s, cut), 422, "no end check"},
        {"no game ended", Claim(s, noGame), 422, "No game"},
    };
    // A case that listed the game would break the check after the loop, where the same session and
    // demo must still be accepted.
    for (const Case& c : cases) {
        Answer a = Post(*server, "/api/v1/scores", c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text;
        EXPECT_NE(a.body["error"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << a.text;
    }
    // None of them took the game: it is listed once, then never again.
    EXPECT_EQ(Post(*server, "/api/v1/scores", Claim(s, demo)).status, 201);
    Answer again = Post(*server, "/api/v1/scores", Claim(s, demo));
    EXPECT_EQ(again.status, 409) << again.text;
    EXPECT_EQ(Get(*server, "/api/v1/scores?mhz=33").body["entries"].size(), 1u);

    // Sent as soon as it was played, the same game cannot have been played
    // since its session opened.
    auto honest = Start();
    Session now = Open(*honest);
    Answer soon = Post(*honest, "/api/v1/scores", Claim(now, Record(dir.path, now.seed, ONE_GAME)));
    EXPECT_EQ(soon.status, 422) << soon.text;
    EXPECT_NE(soon.text.find("sooner"), std::string::npos) << soon.text;

    // A session lasts its life and no longer.
    auto brief = StartBackdated({"--session-life=1"});
    Session old = Open(*brief);
    std::string oldDemo = Record(dir.path, old.seed, ONE_GAME);
    // 1200 ms is past the life of one second however fast the recording was.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Post(*brief, "/api/v1/scores", Claim(old, oldDemo)).status, 410);
}

TEST_P(Api, EachGameOfARunIsListedOnceAndEachDemoExtendsTheLast)
{
    auto server = StartBackdated();
    Session s = Open(*server);
    // One run: the first game, then the second started at 200 s; the
    // demo sent after the first ends at 190 s.
    std::string first = Record(dir.path, s.seed, FiringScript({2000, 200000}, 190000));
    std::string both = Record(dir.path, s.seed, FiringScript({2000, 200000}, 400000));
    std::string idle = Record(dir.path, s.seed, FiringScript({2000}, 400000, false)); // another run on that seed

    Answer one = Post(*server, "/api/v1/scores", Claim(s, first));
    ASSERT_EQ(one.status, 201) << one.text;
    // The same session and seed, but the ship does not fire, so the reads part from those of the
    // demo already listed.
    Answer notOn = Post(*server, "/api/v1/scores", Claim(s, idle));
    EXPECT_EQ(notOn.status, 409) << notOn.text;
    EXPECT_NE(notOn.text.find("extend"), std::string::npos);
    Answer two = Post(*server, "/api/v1/scores", Claim(s, both, "TWO"));
    ASSERT_EQ(two.status, 201) << two.text;
    EXPECT_NE(two.body["id"], one.body["id"]);
    // Once the longer demo is in, sending it again adds no game, and the shorter one does not
    // extend it.
    for (const std::string& late : {both, first})
        EXPECT_EQ(Post(*server, "/api/v1/scores", Claim(s, late)).status, 409);

    // Best first; two games ended with Esc as they start score nothing and
    // tie under the others, the earlier above.
    Session a = Open(*server), b = Open(*server);
    // Started at 2 s and ended with Esc a second later, before a point is scored.
    const std::string given_up = "t2000 press ENTER\nt3000 press ESC\nt60000 quit\n";
    std::string zeroA = Record(dir.path, a.seed, given_up);
    std::string zeroB = Record(dir.path, b.seed, given_up);
    Answer za = Post(*server, "/api/v1/scores", Claim(a, zeroA, "AAA"));
    Answer zb = Post(*server, "/api/v1/scores", Claim(b, zeroB, "BBB"));
    ASSERT_EQ(za.status, 201) << za.text;
    ASSERT_EQ(zb.status, 201) << zb.text;
    ASSERT_EQ(za.body["score"], 0);
    ASSERT_EQ(zb.body["score"], 0);
    // Fourth after the two games of the first session and the other game of no points, which was
    // sent earlier.
    EXPECT_EQ(zb.body["rank"], 4);
    json entries = Get(*server, "/api/v1/scores?mhz=33").body["entries"];
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_GE(entries[i - 1]["score"], entries[i]["score"]);
    // The newest entry of the lowest score is last; the one it ties with
    // (and any other game of no score) above it.
    auto at = [&entries](const char* initials) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]["initials"] == initials)
                return i;
        return entries.size();
    };
    EXPECT_EQ(at("BBB"), 3u);
    EXPECT_LT(at("AAA"), 3u);
    EXPECT_EQ(entries[3]["rank"], 4);
}

TEST_P(Api, LimitsQueueAndOrigins)
{
    TempDir run; // the server's working folder: it writes nothing there
    // Built directly and not through Start, which would add its own high rate at the end and
    // override this one.
    auto limited = std::make_unique<Server>(db, std::vector<std::string>{"--rate=2", "--allow-origin=http://game.example"},
                                            dir.path / "server.log", run.path);
    EXPECT_EQ(Post(*limited, "/api/v1/sessions", R"({"mhz":33})").status, 201);
    EXPECT_EQ(Post(*limited, "/api/v1/sessions", R"({"mhz":33})").status, 201);
    Answer over = Post(*limited, "/api/v1/sessions", R"({"mhz":33})");
    EXPECT_EQ(over.status, 429);
    EXPECT_TRUE(over.body["error"].is_string());

    // Only the origins given may call the API from their pages.
    httplib::Client c = limited->Client();
    // Both requests must be answered; the origin decides about the header, not about the reply.
    // Reading a board is not counted against the rate, which is already used up here.
    auto mine = c.Get("/api/v1/scores?mhz=33", {{"Origin", "http://game.example"}});
    auto theirs = c.Get("/api/v1/scores?mhz=33", {{"Origin", "http://other.example"}});
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->get_header_value("Access-Control-Allow-Origin"), "http://game.example");
    EXPECT_FALSE(theirs->has_header("Access-Control-Allow-Origin"));
    // Preflight requests, as a browser sends them before a POST with a JSON body from another
    // origin.
    auto preflight = c.Options("/api/v1/scores", {{"Origin", "http://game.example"}, {"Access-Control-Request-Method", "POST"}});
    auto refused = c.Options("/api/v1/scores", {{"Origin", "http://other.example"}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight && refused);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));

    // Larger than the body limit.
    Answer huge = Post(*limited, "/api/v1/scores", std::string(17u << 20, ' '));
    EXPECT_EQ(huge.status, 413);
    EXPECT_TRUE(huge.body["error"].is_string());
    // Control bytes and long values from a request never reach the log raw.
    Post(*limited, "/api/v1/scores", json{{"session", "\x1b[31m" + std::string(5000, 'x')}, {"initials", "\x07\x08Z"}, {"demo", "x"}}.dump());
    // The server decodes %1b to the escape byte before it logs the path, so this shows that the
    // log line is cleaned. The long row of y must be cut too.
    Get(*limited, "/api/v1/%1b[2J" + std::string(3000, 'y'));
    // Stops the server and waits for it, so the log is complete when it is read.
    limited.reset();
    std::string log = ReadText(dir.path / "server.log");
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\x07'), std::string::npos);
    EXPECT_EQ(log.find(std::string(1000, 'y')), std::string::npos);
    std::istringstream lines(log);
    int requests = 0;
    for (std::string line; std::getline(lines, line);)
        requests += std::regex_search(line, std::regex(R"( (GET|POST|OPTIONS) \S+ \d{3} \d+$)"));
    // Three sessions, two boards, two preflights, the large body, the odd score and the odd path.
    // The count has to be made before the next server starts, as that one appends to the same log.
    EXPECT_EQ(requests, 10);
    EXPECT_TRUE(fs::is_empty(run.path));

    // One worker and no room to wait: games sent at once while it replays
    // another are turned away with 503; every other is listed.
    auto busy = StartBackdated({"--workers=1", "--queue=0"});
    constexpr int GAMES = 12;
    std::vector<std::string> claims(GAMES);
    std::vector<std::thread> recorders;
    // Recorded first and sent later, so that the requests reach the server close together. Each
    // thread writes its own element of a vector that does not grow, so no lock is needed.
    for (int i = 0; i < GAMES; ++i)
        recorders.emplace_back([&, i] {
            Session s = Open(*busy);
            claims[static_cast<std::size_t>(i)] = Claim(s, Record(dir.path, s.seed, ONE_GAME));
        });
    for (std::thread& t : recorders)
        t.join();
    std::vector<int> statuses(GAMES);
    std::vector<std::thread> senders;
    for (int i = 0; i < GAMES; ++i)
        senders.emplace_back([&, i] { statuses[static_cast<std::size_t>(i)] = Post(*busy, "/api/v1/scores", claims[static_cast<std::size_t>(i)]).status; });
    for (std::thread& t : senders)
        t.join();
    int listed = static_cast<int>(std::count(statuses.begin(), statuses.end(), 201));
    int turned = static_cast<int>(std::count(statuses.begin(), statuses.end(), 503));
    EXPECT_GT(turned, 0);
    EXPECT_GT(listed, 0);
    // Together they make up all the games, so no request may end in another status or without an
    // answer.
    EXPECT_EQ(listed + turned, GAMES);
    EXPECT_EQ(Get(*busy, "/api/v1/scores?mhz=33").body["entries"].size(), static_cast<std::size_t>(listed));
}

// Claims of `count` games, each on its own session opened on one of the servers in turn.
std::vector<std::string> Games(const std::vector<const Server*>& servers, const fs::path& dir, int count)
{
    std::vector<std::string> claims(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::vector<std::thread> recorders;
    for (int t = 0; t < 8; ++t)
        recorders.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                Session s = Open(*servers[static_cast<std::size_t>(i) % servers.size()]);
                claims[static_cast<std::size_t>(i)] = Claim(s, Record(dir, s.seed, ONE_GAME));
            }
        });
    for (std::thread& t : recorders)
        t.join();
    return claims;
}

// The ids on the board of the default session. An insert that finds the id already there fails the
// test, so an entry listed twice is noticed although a set would hide it.
std::set<std::string> ListedIds(const Server& server)
{
    std::set<std::string> ids;
    // The limit is above the 200 games of the largest test, so the list is not cut short.
    Answer board = Get(server, "/api/v1/scores?mhz=33&limit=1000");
    EXPECT_EQ(board.status, 200);
    for (const json& e : board.body["entries"])
        EXPECT_TRUE(ids.insert(e["id"].get<std::string>()).second) << "listed twice: " << e["id"];
    return ids;
}

// Room for a burst: a rate and a queue large enough that 429 and 503 stay out of the results.
const std::vector<std::string> BULK = {"--test-backdate=86400", "--rate=100000", "--queue=1000"};

// The two servers share nothing but the database, so it alone can settle which of two requests
// sent at the same time lists the game. The session of a game was opened on one of them, and the
// other must find it there as well.
TEST(Postgres, TwoServersTakeTwoHundredGamesAtOnceAndListEachOnce)
{
    Postgres pg;
    if (!pg.started)
        GTEST_SKIP() << "skipped: " << pg.why;
    TempDir dir;
    Server a(pg.url, BULK, dir.path / "a.log"), b(pg.url, BULK, dir.path / "b.log");
    constexpr int GAMES = 200;
    std::vector<std::string> claims = Games({&a, &b}, dir.path, GAMES);
    // Each game is sent to both servers at once: one lists it, the other
    // finds it listed.
    std::vector<std::array<Answer, 2>> answers(GAMES);
    std::atomic<int> next{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 32; ++t)
        senders.emplace_back([&] {
            // One counter serves both servers: number 7 is game 3 sent to b, number 6 the same
            // game sent to a. Neighbouring numbers go out almost together, which brings on the
            // race.
            for (int i; (i = next++) < 2 * GAMES;) {
                std::size_t game = static_cast<std::size_t>(i / 2), side = static_cast<std::size_t>(i % 2);
                answers[game][side] = Post(side ? b : a, "/api/v1/scores", claims[game]);
            }
        });
    for (std::thread& t : senders)
        t.join();
    std::set<std::string> accepted;
    for (const auto& pair : answers) {
        // Exactly one of the pair is accepted and the other is told of the conflict; two
        // acceptances or any third status fail.
        int listed = (pair[0].status == 201) + (pair[1].status == 201);
        int refused = (pair[0].status == 409) + (pair[1].status == 409);
        EXPECT_EQ(listed, 1) << pair[0].text << " / " << pair[1].text;
        EXPECT_EQ(refused, 1) << pair[0].text << " / " << pair[1].text;
        for (const Answer& x : pair)
            if (x.status == 201)
                accepted.insert(x.body["id"].get<std::string>());
    }
    // As many different ids as games, so no two games were given the same one. Both servers must
    // then show that same set.
    EXPECT_EQ(accepted.size(), static_cast<std::size_t>(GAMES));
    EXPECT_EQ(ListedIds(a), accepted);
    EXPECT_EQ(ListedIds(b), accepted);
}

// An answer of 201 is a promise that the game is stored. The server is killed in the middle of a
// burst, and a new one on the same file must list what was promised.
TEST(Sqlite, EveryAcceptedGameSurvivesTheServerKilledInABurst)
{
    TempDir dir;
    std::string db = (dir.path / "world.db").string();
    auto server = std::make_unique<Server>(db, BULK, dir.path / "server.log");
    constexpr int GAMES = 40;
    std::vector<std::string> claims = Games({server.get()}, dir.path, GAMES);
    std::mutex lock;
    std::condition_variable some;
    std::set<std::string> accepted;
    std::vector<std::thread> senders;
    for (int i = 0; i < GAMES; ++i)
        senders.emplace_back([&, i] {
            // A request cut off by the kill comes back with status 0 and is not counted as
            // accepted.
            Answer a = Post(*server, "/api/v1/scores", claims[static_cast<std::size_t>(i)]);
            std::lock_guard<std::mutex> hold(lock);
            if (a.status == 201)
                accepted.insert(a.body["id"].get<std::string>());
            some.notify_all();
        });
    {
        std::unique_lock<std::mutex> hold(lock);
        // Waits for ten acceptances, so there is something to lose, while other games are still
        // under way.
        some.wait(hold, [&] { return accepted.size() >= GAMES / 4; });
    }
    server->Kill9();
    for (std::thread& t : senders)
        t.join();
    // With all 40 accepted the kill would have proved nothing about the middle of a burst.
    EXPECT_LT(accepted.size(), static_cast<std::size_t>(GAMES)) << "the kill came after the burst";
    Server again(db, BULK, dir.path / "server.log");
    std::set<std::string> listed = ListedIds(again);
    // Checked in one direction only: the list may hold more than was accepted, since a game can be
    // stored and the server killed before its answer goes out.
    for (const std::string& id : accepted)
        EXPECT_TRUE(listed.count(id)) << id << " was accepted and is lost";
}

TEST(Sqlite, TheSchemaIsMadeOnceMigratedAndANewerOneIsRefused)
{
    TempDir dir;
    std::string db = (dir.path / "world.db").string();
    // A new connection for each look, so the value is read from the file as a server left it.
    auto version = [&db] { return kvserver::Connect(db)->query("SELECT version FROM schema_version").at(0).at(0); };
    auto index = [&db] {
        // 1 when the index exists, 0 when it does not.
        return kvserver::Connect(db)->query("SELECT name FROM sqlite_master WHERE name = 'sessions_by_end'").size();
    };
    { Server first(db, {}, dir.path / "server.log"); }
    { Server again(db, {}, dir.path / "server.log"); } // finds it made
    EXPECT_EQ(version(), "2");
    EXPECT_EQ(index(), 1u);
    // A database of the first version gets the second's index as the server starts.
    kvserver::Connect(db)->query("DROP INDEX sessions_by_end");
    // With the index dropped as well, the file looks as the first version left it. The braces
    // around the servers end each one before the database is looked at again.
    kvserver::Connect(db)->query("UPDATE schema_version SET version = 1");
    { Server older(db, {}, dir.path / "server.log"); }
    EXPECT_EQ(version(), "2");
    EXPECT_EQ(index(), 1u);
    kvserver::Connect(db)->query("UPDATE schema_version SET version = 3");
    // Run to its end and not through Server, which expects an address and would fail the test. The
    // log receives standard error too, where the reason is printed.
    int status = RunProgram({KV_SERVER, "--db=" + db, "--listen=127.0.0.1:0"}, dir.path / "newer.log");
    EXPECT_EQ(status, 2);
    EXPECT_NE(ReadText(dir.path / "newer.log").find("newer than this server's"), std::string::npos);
}

// With a page mounted at /, the API's paths must still reach the API.
TEST(Sqlite, ThePageIsServedBesideTheApi)
{
    TempDir dir, site;
    WriteText(site.path / "index.html", "<title>KVELTRIM</title>\n");
    Server server((dir.path / "world.db").string(), {"--site=" + site.path.string()}, dir.path / "server.log");
    Answer page = Get(server, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.text, "<title>KVELTRIM</title>\n");
    // A path that climbs out of the site's folder must end in 404.
    EXPECT_EQ(Get(server, "/../world.db").status, 404);
    EXPECT_EQ(Get(server, "/api/v1/scores?mhz=33").status, 200);
}

} // namespace
