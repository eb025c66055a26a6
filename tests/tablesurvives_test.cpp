// HI.TBL against kills and against other runs writing it at once. Runs in
// one directory once emptied the table (every run wrote the same HI.TBL.new)
// and replaced a saved table by the default one; whatever happens now, the
// table on the disk is whole: the old one or a new one.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>

#include "rig.h"

#include "hiscore/highscore.h"

namespace {

namespace fs = std::filesystem;

using kvtest::Names;
using kvtest::TempDir;
using kvtest::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// The table file, or nothing when it is not there.
Bytes ReadTable(const fs::path& file)
{
    Bytes bytes;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    std::uint8_t buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

std::int32_t ScoreAt(const Bytes& table, int entry)
{
    std::uint32_t sc = 0;
    for (int i = 0; i < 4; ++i)
        sc |= static_cast<std::uint32_t>(table[static_cast<std::size_t>(entry * 7 + 3 + i)]) << (8 * i);
    return static_cast<std::int32_t>(sc);
}

// Ten records, best first.
bool Whole(const Bytes& table)
{
    if (table.size() != kv::HS_FILE_SIZE)
        return false;
    for (int n = 1; n < kv::HS_ENTRIES; ++n)
        if (ScoreAt(table, n) > ScoreAt(table, n - 1))
            return false;
    return true;
}

// Ten entries "LOW" at -1: any game, even one that scores nothing, ends at the
// initials entry and puts a new entry at the top.
Bytes LowTable()
{
    Bytes table;
    for (int n = 0; n < kv::HS_ENTRIES; ++n)
        table.insert(table.end(), {'L', 'O', 'W', 0xFF, 0xFF, 0xFF, 0xFF});
    return table;
}

// Starts the built program headless in `dir`: a game started by a tap of Space
// (which the first frame also sees, and fires) and no key after it, lost within
// 25 s of virtual time, then the initials entry, where the state
// is dumped to entry.json at 30 s, and quit there at ten minutes, which puts
// the score in the table.
pid_t StartGame(const TempDir& dir)
{
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(dir.path.c_str()) != 0 || null < 0)
            ::_exit(100);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KV_BINARY, KV_BINARY, "--headless", "--seed=1", "--script=game.txt", "33", nullptr);
        ::_exit(101);
    }
    return pid;
}

void WriteGameScript(const TempDir& dir)
{
    const std::string script = "t100 press SPACE\nt30000 state entry.json\nt600000 quit\n";
    WriteBytes(dir / "game.txt", Bytes(script.begin(), script.end()));
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Watched {
    int reads = 0;            // reads of the table while the children ran
    int broken = 0;           // reads that found it short, empty or out of order
    std::vector<int> statuses; // the children's exit statuses
};

// Reads the table again and again until every child has ended.
Watched Watch(const fs::path& file, std::size_t children)
{
    Watched seen;
    while (seen.statuses.size() < children) {
        if (!Whole(ReadTable(file)))
            ++seen.broken;
        ++seen.reads;
        int status = 0;
        for (pid_t done; (done = ::waitpid(-1, &status, WNOHANG)) > 0;)
            seen.statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return seen;
}

TEST(TableSurvives, TwelveWritersAtOnceNeverLeaveItShortOrEmpty)
{
    TempDir dir;
    const fs::path file = dir / "HI.TBL";
    {
        kv::HighScore hs(file);
        ASSERT_TRUE(hs.Save());
    }
    constexpr int WRITERS = 12;
    for (int w = 0; w < WRITERS; ++w) {
        std::fflush(nullptr);
        if (::fork() == 0) {
            const char initials[] = {'T', 'W', static_cast<char>('A' + w), 0};
            for (int n = 0; n < 40; ++n) {
                // A new best score every time, so that every save changes the table.
                kv::HighScore hs(file);
                if (hs.Insert(hs.Lizt->sc + 1, initials) != 1 || !hs.Save())
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    Watched seen = Watch(file, WRITERS);
    EXPECT_EQ(seen.broken, 0) << "of " << seen.reads << " reads";
    EXPECT_EQ(seen.statuses, std::vector<int>(WRITERS, 0));
    Bytes table = ReadTable(file);
    ASSERT_TRUE(Whole(table));
    EXPECT_GT(ScoreAt(table, 0), 20000);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"});
}

TEST(TableSurvives, TwelveGamesEnteringAtOnceKeepEveryEntryThatBelongsInTheTopTen)
{
    // Each reads the table as it starts, all before any of them saves; then
    // all enter a score at once. The ten best of the twelve stay.
    TempDir dir;
    const fs::path file = dir / "HI.TBL";
    {
        kv::HighScore hs(file);
        ASSERT_TRUE(hs.Save());
    }
    constexpr int GAMES = 12;
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    for (int w = 0; w < GAMES; ++w) {
        std::fflush(nullptr);
        if (::fork() == 0) {
            ::close(go[1]);
            kv::HighScore hs(file);
            char byte = 1;
            char none = 0;
            if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &none, 1) != 0)
                ::_exit(2);
            const char initials[] = {'G', 'M', static_cast<char>('A' + w), 0};
            ::_exit(hs.Insert(30000 + w, initials) == 1 && hs.Save() ? 0 : 1);
        }
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    for (int w = 0; w < GAMES; ++w)
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(go[1]); // every game reads the end of the pipe at once
    ::close(ready[0]);
    Watched seen = Watch(file, GAMES);
    EXPECT_EQ(seen.broken, 0) << "of " << seen.reads << " reads";
    EXPECT_EQ(seen.statuses, std::vector<int>(GAMES, 0));
    Bytes table = ReadTable(file);
    ASSERT_TRUE(Whole(table));
    for (int n = 0; n < kv::HS_ENTRIES; ++n) {
        const int w = GAMES - 1 - n;
        EXPECT_EQ(ScoreAt(table, n), 30000 + w) << n;
        EXPECT_EQ(table[static_cast<std::size_t>(7 * n + 2)], 'A' + w) << n;
    }
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"});
}

TEST(TableSurvives, GamesThroughHardLinksInThreeDirectoriesKeepEveryEntry)
{
    // One HI.TBL hard-linked into three directories, four games in each,
    // all saving at once in every round: a lock on each directory alone
    // kept two saves through different links apart from nothing, and lost
    // entries of the ten best in some rounds.
    TempDir root;
    const std::vector<fs::path> dirs = {root / "a", root / "b", root / "c"};
    for (const fs::path& dir : dirs)
        fs::create_directory(dir);
    constexpr int ROUNDS = 25, GAMES = 12;
    int roundsLosing = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        for (const fs::path& dir : dirs)
            fs::remove(dir / "HI.TBL");
        WriteBytes(dirs[0] / "HI.TBL", LowTable());
        fs::create_hard_link(dirs[0] / "HI.TBL", dirs[1] / "HI.TBL");
        fs::create_hard_link(dirs[0] / "HI.TBL", dirs[2] / "HI.TBL");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        for (int w = 0; w < GAMES; ++w) {
            std::fflush(nullptr);
            if (::fork() == 0) {
                ::close(go[1]);
                kv::HighScore hs(dirs[static_cast<std::size_t>(w % 3)] / "HI.TBL");
                char none = 0;
                if (::read(go[0], &none, 1) != 0)
                    ::_exit(2);
                const char initials[] = {'H', 'L', static_cast<char>('A' + w), 0};
                ::_exit(hs.Insert(30000 + w, initials) == 1 && hs.Save() ? 0 : 1);
            }
        }
        ::close(go[0]);
        ::close(go[1]); // every game reads the end of the pipe at once
        Watched seen = Watch(dirs[0] / "HI.TBL", GAMES);
        EXPECT_EQ(seen.statuses, std::vector<int>(GAMES, 0)) << "round " << round;
        Bytes table = ReadTable(dirs[0] / "HI.TBL");
        ASSERT_TRUE(Whole(table));
        bool lost = false;
        for (int n = 0; n < kv::HS_ENTRIES; ++n)
            lost |= ScoreAt(table, n) != 30000 + GAMES - 1 - n;
        roundsLosing += lost;
        for (const fs::path& dir : dirs)
            EXPECT_EQ(ReadTable(dir / "HI.TBL"), table) << "round " << round;
    }
    EXPECT_EQ(roundsLosing, 0) << "rounds of " << ROUNDS << " that lost an entry of the ten best";
}

TEST(TableSurvives, TwelveGamesInOneDirectoryNeitherEmptyNorReplaceIt)
{
    // Games that enter a score all write the table at once; games that enter
    // none leave a saved table as it is (once a twin run put the default
    // table back over it).
    auto defaults = kv::DefaultHighScoreFile();
    Bytes saved(defaults.begin(), defaults.end());
    std::memcpy(saved.data(), "SAV", 3);
    struct Case { const char* what; Bytes table; };
    for (const Case& c : {Case{"every game enters a score", LowTable()}, Case{"no game enters one", saved}}) {
        TempDir dir;
        WriteGameScript(dir);
        // Rounds of twelve games started together, each from the case's table.
        constexpr int ROUNDS = 5, GAMES = 12;
        for (int round = 0; round < ROUNDS; ++round) {
            WriteBytes(dir / "HI.TBL", c.table);
            for (int n = 0; n < GAMES; ++n)
                ASSERT_GT(StartGame(dir), 0);
            Watched seen = Watch(dir / "HI.TBL", GAMES);
            EXPECT_EQ(seen.broken, 0) << c.what << ", round " << round << ": of " << seen.reads << " reads";
            EXPECT_EQ(seen.statuses, std::vector<int>(GAMES, 0)) << c.what;
            Bytes after = ReadTable(dir / "HI.TBL");
            ASSERT_TRUE(Whole(after)) << c.what;
            if (c.table == saved) {
                EXPECT_EQ(after, saved) << c.what;
            } else {
                // Twelve entries of the same game beat the ten of -1: ten of them fill the table.
                EXPECT_GE(ScoreAt(after, 0), 0) << c.what;
                for (int n = 0; n < kv::HS_ENTRIES; ++n) {
                    EXPECT_EQ(std::string(after.begin() + 7 * n, after.begin() + 7 * n + 3), "   ") << n;
                    EXPECT_EQ(ScoreAt(after, n), ScoreAt(after, 0)) << c.what << ", round " << round << ", entry " << n;
                }
            }
        }
        EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"HI.TBL", "entry.json", "game.txt"})) << c.what;
    }
}

TEST(TableSurvives, AKillAtAnyMomentLeavesTheOldOrTheNewTable)
{
    // SIGKILL cannot be caught: a game killed while it starts, plays, waits at
    // the initials entry or writes the table leaves the table it found or the
    // one it wrote, never a part of either.
    TempDir dir;
    WriteGameScript(dir);
    const fs::path file = dir / "HI.TBL";
    const Bytes old = LowTable();
    WriteBytes(file, old);
    // Games left alone: the new table, and how many reads a game's life lasts
    // (the shortest of three, as other work on the machine stretches some).
    int life = 0;
    for (int n = 0; n < 3; ++n) {
        WriteBytes(file, old);
        ASSERT_GT(StartGame(dir), 0);
        int reads = std::max(Watch(file, 1).reads, 1);
        life = n == 0 ? reads : std::min(life, reads);
    }
    const Bytes fresh = ReadTable(file);
    ASSERT_TRUE(Whole(fresh));
    ASSERT_NE(fresh, old);

    // Kills spread over the game's life and a little beyond it, then as many
    // from the moment the initials entry is seen.
    constexpr int KILLS = 75;
    int beforeEntry = 0, atEntry = 0, afterSave = 0;
    for (int k = 0; k < 2 * KILLS; ++k) {
        const bool fromEntry = k >= KILLS;
        fs::remove(dir / "entry.json");
        WriteBytes(file, old);
        pid_t game = StartGame(dir);
        ASSERT_GT(game, 0);
        int status = 0;
        while (fromEntry && !fs::exists(dir / "entry.json"))
            ASSERT_EQ(::waitpid(game, &status, WNOHANG), 0) << "the game ended before its initials entry";
        const int reads = life * (k % KILLS) * 3 / (2 * KILLS);
        for (int i = 0; i < reads; ++i) {
            Bytes now = ReadTable(file);
            ASSERT_TRUE(now == old || now == fresh) << "kill " << k << ", read " << i << ": " << now.size() << " bytes";
        }
        ::kill(game, SIGKILL);
        ExitStatus(game);
        Bytes after = ReadTable(file);
        ASSERT_TRUE(after == old || after == fresh) << "kill " << k << " after " << reads << " reads: " << after.size()
                                                    << " bytes";
        ++(after == fresh ? afterSave : fs::exists(dir / "entry.json") ? atEntry : beforeEntry);
        // A kill between creating the new file and renaming it leaves that
        // file beside the table, under its own unique name.
        for (const std::string& name : Names(dir.path))
            if (name != "HI.TBL" && name != "game.txt" && name != "entry.json") {
                EXPECT_TRUE(name.rfind("HI.TBL.", 0) == 0 || name.rfind("entry.json.", 0) == 0) << name;
                fs::remove(dir / name);
            }
    }
    EXPECT_GT(atEntry, 0) << "no kill came at the initials entry";
    std::cout << "[ figures  ] " << 2 * KILLS << " kills, the table whole after each: " << beforeEntry
              << " before the initials entry, " << atEntry << " at it (the old table), " << afterSave
              << " once the new table was in place\n";
}

} // namespace
