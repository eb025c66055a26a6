// The high-score table and its file HI.TBL.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdio>

#include "rig.h"

#include <cctype>
#include <ostream>
#include <string>

#include "hiscore/highscore.h"

namespace {

using kvtest::ReadBytes;
using kvtest::Names;
using kvtest::TempDir;
using kvtest::WriteBytes;

struct Row {
    std::string init;
    std::int32_t sc;
};

std::vector<Row> Rows(const kv::HighScore& hs)
{
    std::vector<Row> rows;
    for (const kv::HSEntry* e = hs.Lizt.get(); e; e = e->next.get())
        rows.push_back({std::string(e->init.data(), 3), e->sc});
    return rows;
}

TEST(HighScore, MissingFileGivesTheDefaultTableAndWritesIt)
{
    TempDir dir;
    {
        kv::HighScore hs(dir / "HI.TBL");
        std::vector<Row> rows = Rows(hs);
        ASSERT_EQ(rows.size(), 10u);
        for (int n = 0; n < 9; ++n) {
            EXPECT_EQ(rows[n].init, "ZOK");
            EXPECT_EQ(rows[n].sc, 20000 - 2000 * n);
        }
        EXPECT_EQ(rows[9].init, "D U");
        EXPECT_EQ(rows[9].sc, 2000);
        EXPECT_EQ(hs.GetLowestScore(), 2000);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(dir / "HI.TBL");
    ASSERT_EQ(bytes.size(), 70u);
    auto expected = kv::DefaultHighScoreFile();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
    // Record 1: "ZOK" then 20000 = 0x4E20 little-endian.
    EXPECT_EQ(bytes[0], 'Z');
    EXPECT_EQ(bytes[3], 0x20);
    EXPECT_EQ(bytes[4], 0x4E);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "HI.TBL.new"));
}

struct InsertCase {
    const char* what;
    std::int32_t score;
    int inserted;
    int place;           // 0-based place of the new entry, -1 when not inserted
    std::int32_t lowest; // lowest score afterwards
};

// A failing case prints what it means, not its bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

// The case's meaning as a test name: "a tie with the first" -> ATieWithTheFirst.
std::string CaseName(const ::testing::TestParamInfo<InsertCase>& info)
{
    std::string name;
    bool word_start = true;
    for (const char* p = info.param.what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch)) {
            word_start = true;
            continue;
        }
        name += word_start ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        word_start = false;
    }
    return name;
}

class HighScoreInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(HighScoreInsert, IntoTheDefaultTable)
{
    const InsertCase& c = GetParam();
    TempDir dir;
    kv::HighScore hs(dir / "HI.TBL");
    EXPECT_EQ(hs.Insert(c.score, "NEW"), c.inserted) << c.what;
    std::vector<Row> rows = Rows(hs);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t n = 0; n < rows.size(); ++n)
        EXPECT_EQ(rows[n].init == "NEW", static_cast<int>(n) == c.place) << c.what << " place " << n;
    if (c.place >= 0) {
        EXPECT_EQ(rows[static_cast<std::size_t>(c.place)].sc, c.score);
    }
    EXPECT_EQ(hs.GetLowestScore(), c.lowest) << c.what;
    for (std::size_t n = 1; n < rows.size(); ++n)
        EXPECT_GE(rows[n - 1].sc, rows[n].sc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreInsert,
    ::testing::Values(InsertCase{"equal to the lowest does not qualify", 2000, 0, -1, 2000},
                      InsertCase{"a tie with the first goes after it", 20000, 1, 1, 4000},
                      InsertCase{"above the first becomes the first", 20001, 1, 0, 4000},
                      InsertCase{"ninth place pushes out D U", 5000, 1, 8, 4000},
                      InsertCase{"a tie with the ninth goes tenth", 4000, 1, 9, 4000},
                      InsertCase{"one above the lowest", 2001, 1, 9, 2001}),
    CaseName);

TEST(HighScore, SignedScoresCompareAsSigned)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes(70);
    for (int n = 0; n < 10; ++n) {
        std::int32_t sc = -10 * (n + 1);
        for (int i = 0; i < 3; ++i)
            bytes[static_cast<std::size_t>(n * 7 + i)] = 'A';
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(n * 7 + 3 + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(sc) >> (8 * i));
    }
    WriteBytes(dir / "HI.TBL", bytes);
    kv::HighScore hs(dir / "HI.TBL");
    EXPECT_EQ(hs.GetLowestScore(), -100);
    EXPECT_EQ(hs.Insert(0, "ZER"), 1);
    EXPECT_EQ(Rows(hs)[0].init, "ZER");
}

TEST(HighScore, FileRoundTripsByteForByte)
{
    TempDir dir;
    // Negative scores, initials that are not letters, a zero byte, high bytes.
    std::vector<std::uint8_t> bytes(70);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 200);
    bytes[0] = 0;
    bytes[6] = 0xFF; // first score negative
    WriteBytes(dir / "HI.TBL", bytes);
    {
        kv::HighScore hs(dir / "HI.TBL");
        EXPECT_LT(hs.Lizt->sc, 0);
        EXPECT_EQ(hs.Lizt->init[0], 0);
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), bytes);
}

TEST(HighScore, ShortFileKeepsItsWholeRecordsAndTakesTheRestFromTheDefault)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes = {'A', 'B', 'C', 0x10, 0x27, 0, 0, // ABC 10000
                                       'X', 'Y', 'Z', 0x01};            // a torn record
    WriteBytes(dir / "HI.TBL", bytes);
    {
        kv::HighScore hs(dir / "HI.TBL");
        std::vector<Row> rows = Rows(hs);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[0].init, "ABC");
        EXPECT_EQ(rows[0].sc, 10000);
        EXPECT_EQ(rows[1].init, "ZOK");
        EXPECT_EQ(rows[1].sc, 18000);
        EXPECT_EQ(rows[9].init, "D U");
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL").size(), 70u);
}

TEST(HighScore, UnwritableDirectoryIsReportedAndNothingBreaks)
{
    // The table's directory is a plain file: no write can succeed there, also as root.
    TempDir dir;
    kvtest::WriteBytes(dir / "not-a-directory", {1});
    ::testing::internal::CaptureStderr();
    {
        kv::HighScore hs(dir / "not-a-directory" / "HI.TBL");
        EXPECT_EQ(hs.Insert(30000, "NEW"), 1);
        EXPECT_FALSE(hs.Save());
    }
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("could not save the high-score table"), std::string::npos) << messages;
    EXPECT_EQ(kvtest::ReadBytes(dir / "not-a-directory"), std::vector<std::uint8_t>{1});
}

struct ChildResult {
    int status;
    std::string err; // what the child wrote to standard error
};

// Runs `body` in a child process, for what would change the test process
// itself (a file-size limit, another user); its return value is the child's
// exit status.
template <typename Body>
ChildResult InChild(Body body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, "no pipe"};
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(fds[1]);
    ChildResult result{-1, ""};
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.err.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(HighScore, FailedWriteLeavesTheOldFile)
{
    // A file-size limit below 70 bytes makes the write of the new table fail
    // (a full disk does the same), also as root.
    TempDir dir;
    std::vector<std::uint8_t> old(70, 'Q');
    WriteBytes(dir / "HI.TBL", old);
    ChildResult child = InChild([&] {
        struct rlimit limit = {10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        kv::HighScore hs(dir / "HI.TBL");
        if (hs.Insert(0x7FFFFFFF, "NEW") != 1)
            return 2;
        return hs.Save() ? 1 : 0;
    });
    EXPECT_EQ(child.status, 0) << "Save() reported success";
    const std::string& messages = child.err;
    EXPECT_NE(messages.find("could not save the high-score table"), std::string::npos) << messages;
    EXPECT_NE(messages.find("left as it was"), std::string::npos) << messages;
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), old);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"}) << "a new file was left behind";
}

TEST(HighScore, WithoutANewEntryAWholeTableIsNotWrittenAgain)
{
    // A second run in the directory saved its entry meanwhile: a run with
    // nothing new to add, or whose entry is saved already, keeps it.
    TempDir dir;
    auto defaults = kv::DefaultHighScoreFile();
    std::vector<std::uint8_t> twin(defaults.begin(), defaults.end());
    std::copy_n("TWN", 3, twin.begin());
    {
        kv::HighScore idle(dir / "HI.TBL");
        EXPECT_TRUE(idle.Save()); // no table yet: the default one is written
        kv::HighScore entered(dir / "HI.TBL");
        EXPECT_EQ(entered.Insert(30000, "NEW"), 1);
        EXPECT_TRUE(entered.Save());
        EXPECT_EQ(ReadBytes(dir / "HI.TBL")[0], 'N');
        WriteBytes(dir / "HI.TBL", twin);
        EXPECT_TRUE(idle.Save());
        EXPECT_TRUE(entered.Save());
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), twin);
    // A short table is completed all the same.
    WriteBytes(dir / "HI.TBL", {twin.begin(), twin.begin() + 7});
    {
        kv::HighScore hs(dir / "HI.TBL");
        EXPECT_TRUE(hs.Save());
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), std::vector<std::uint8_t>(twin.begin(), twin.end()));
}

TEST(HighScore, WhereNoNewFileCanBeMadeOrLockedByTheTableIsWrittenInPlace)
{
    // The player's own table, written over its old bytes: in a read-only
    // directory no new file can be made beside it; in one the player may
    // write but not read, the save's lock is taken on the table itself, which
    // a new file renamed over it would not keep (the next game would lock
    // another file than the one a game still saving holds). Root writes and
    // reads everywhere, so the child runs as another user then.
    for (mode_t dirMode : {0555, 0733}) {
        TempDir dir;
        WriteBytes(dir / "HI.TBL", {'O', 'L', 'D', 0x10, 0x27, 0, 0});
        ASSERT_EQ(::chown((dir / "HI.TBL").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path.c_str(), dirMode), 0);
        struct stat before {};
        ::stat((dir / "HI.TBL").c_str(), &before);
        ChildResult child = InChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 2;
            kv::HighScore hs(dir / "HI.TBL");
            if (hs.Insert(30000, "NEW") != 1)
                return 3;
            return hs.Save() ? 0 : 1;
        });
        std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
        EXPECT_EQ(child.status, 0) << std::oct << dirMode << ": " << child.err;
        struct stat after {};
        ::stat((dir / "HI.TBL").c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << std::oct << dirMode;
        std::vector<std::uint8_t> table = ReadBytes(dir / "HI.TBL");
        ASSERT_EQ(table.size(), 70u) << std::oct << dirMode;
        EXPECT_EQ(std::string(table.begin(), table.begin() + 3), "NEW") << std::oct << dirMode;
        EXPECT_EQ(std::string(table.begin() + 7, table.begin() + 10), "OLD") << std::oct << dirMode;
        EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"}) << std::oct << dirMode;
    }
}

TEST(HighScore, AReadOnlyTableIsNeverReplacedAndSaysSoOnce)
{
    // 0444, the player's own or another's, in a directory the player may
    // write: the entry stays in the table in memory, the file as it was.
    for (bool othersTable : {false, true}) {
        TempDir dir;
        std::vector<std::uint8_t> old(70, 'Q');
        WriteBytes(dir / "HI.TBL", old);
        std::filesystem::permissions(dir.path, std::filesystem::perms::all);
        if (othersTable) {
            ASSERT_EQ(::chown((dir / "HI.TBL").c_str(), 65534, 65534), 0);
        }
        std::filesystem::permissions(dir / "HI.TBL", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
        struct stat before {};
        ::stat((dir / "HI.TBL").c_str(), &before);
        ::testing::internal::CaptureStderr();
        {
            kv::HighScore hs(dir / "HI.TBL");
            ASSERT_EQ(hs.Insert(0x7FFFFFFF, "NEW"), 1);
            EXPECT_FALSE(hs.Save()) << othersTable;
            EXPECT_FALSE(hs.Save()) << othersTable;
            EXPECT_EQ(Rows(hs)[0].init, "NEW");
        }
        std::string messages = ::testing::internal::GetCapturedStderr();
        std::size_t said = messages.find("is read-only");
        EXPECT_NE(said, std::string::npos) << messages;
        EXPECT_EQ(messages.find("is read-only", said + 1), std::string::npos) << messages;
        EXPECT_EQ(ReadBytes(dir / "HI.TBL"), old);
        struct stat after {};
        ::stat((dir / "HI.TBL").c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << othersTable;
        EXPECT_EQ(after.st_uid, before.st_uid) << othersTable;
        EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"});
    }
}

TEST(HighScore, AHardLinkedTableIsWrittenInPlaceSoEveryLinkSeesIt)
{
    TempDir dir;
    auto table = kv::DefaultHighScoreFile();
    WriteBytes(dir / "HI.TBL", {table.begin(), table.end()});
    std::filesystem::create_hard_link(dir / "HI.TBL", dir / "other.tbl");
    {
        kv::HighScore hs(dir / "HI.TBL");
        hs.Insert(30000, "NEW");
        EXPECT_TRUE(hs.Save());
    }
    EXPECT_EQ(ReadBytes(dir / "other.tbl")[0], 'N');
    EXPECT_EQ(ReadBytes(dir / "other.tbl"), ReadBytes(dir / "HI.TBL"));
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "HI.TBL"), 2u);
}

TEST(HighScore, ASharedTableAnotherPlayerOwnsKeepsItsOwnerAndGroup)
{
    // Group-writable and another's: a new file renamed over it would make it
    // this player's, and shut the group out of it.
    TempDir dir;
    auto table = kv::DefaultHighScoreFile();
    WriteBytes(dir / "HI.TBL", {table.begin(), table.end()});
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    ASSERT_EQ(::chown((dir / "HI.TBL").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((dir / "HI.TBL").c_str(), 0664), 0);
    struct stat before {};
    ::stat((dir / "HI.TBL").c_str(), &before);
    ChildResult child = InChild([&] {
        // In the table's group, as a player of the group would be.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(1234) != 0))
            return 2;
        kv::HighScore hs(dir / "HI.TBL");
        hs.Insert(30000, "NEW");
        return hs.Save() ? 0 : 1;
    });
    EXPECT_EQ(child.status, 0) << child.err;
    struct stat after {};
    ::stat((dir / "HI.TBL").c_str(), &after);
    EXPECT_EQ(ReadBytes(dir / "HI.TBL")[0], 'N');
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
}

TEST(HighScore, WhatLiesAtTheOldNewFileNameIsNeverTouched)
{
    // Every save once went through HI.TBL.new: a link there wrote the table
    // outside the directory, a directory there stopped every save.
    struct Case { const char* what; void (*make)(const std::filesystem::path& dir); };
    for (Case c : {Case{"a link to a file elsewhere", [](const std::filesystem::path& dir) {
                            std::filesystem::create_directory(dir / "other");
                            WriteBytes(dir / "other" / "victim.txt", {'v', 'i', 'c'});
                            std::filesystem::create_symlink("other/victim.txt", dir / "HI.TBL.new");
                        }},
                   Case{"a directory", [](const std::filesystem::path& dir) {
                            std::filesystem::create_directory(dir / "HI.TBL.new");
                        }},
                   Case{"a FIFO", [](const std::filesystem::path& dir) {
                            ASSERT_EQ(::mkfifo((dir / "HI.TBL.new").c_str(), 0644), 0);
                        }}}) {
        TempDir dir;
        c.make(dir.path);
        {
            kv::HighScore hs(dir / "HI.TBL");
            EXPECT_EQ(hs.Insert(30000, "NEW"), 1);
            EXPECT_TRUE(hs.Save()) << c.what;
        }
        std::vector<std::uint8_t> table = ReadBytes(dir / "HI.TBL");
        ASSERT_EQ(table.size(), 70u) << c.what;
        EXPECT_EQ(std::string(table.begin(), table.begin() + 3), "NEW") << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "HI.TBL")) << c.what;
        if (std::filesystem::exists(dir / "other")) {
            EXPECT_EQ(ReadBytes(dir / "other" / "victim.txt"), (std::vector<std::uint8_t>{'v', 'i', 'c'}));
        }
        std::vector<std::string> names = Names(dir.path);
        names.erase(std::remove(names.begin(), names.end(), "other"), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"HI.TBL", "HI.TBL.new"})) << c.what;
    }
}

TEST(HighScore, SomethingThatIsNotAReadableTableIsReportedAndLeftUntouched)
{
    // A table there that cannot be read is not replaced by the default one.
    struct Case { const char* what; void (*make)(const std::filesystem::path& table); };
    for (Case c : {Case{"a directory", [](const std::filesystem::path& table) {
                            std::filesystem::create_directory(table);
                        }},
                   Case{"a FIFO (which would block a plain open)", [](const std::filesystem::path& table) {
                            ASSERT_EQ(::mkfifo(table.c_str(), 0644), 0);
                        }}}) {
        TempDir dir;
        c.make(dir / "HI.TBL");
        ::testing::internal::CaptureStderr();
        {
            kv::HighScore hs(dir / "HI.TBL");
            EXPECT_EQ(hs.Lizt->sc, 20000) << c.what; // the default table is shown
            hs.Insert(30000, "NEW");
            EXPECT_FALSE(hs.Save()) << c.what;
            EXPECT_FALSE(hs.Save()) << c.what;
        }
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("cannot read the high-score table"), std::string::npos) << messages;
        EXPECT_NE(messages.find("not a regular file"), std::string::npos) << messages;
        // Said once, however often the run saves (at an entry, at its end).
        std::size_t said = messages.find("scores are not saved");
        EXPECT_NE(said, std::string::npos) << messages;
        EXPECT_EQ(messages.find("scores are not saved", said + 1), std::string::npos) << messages;
        EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"}) << c.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(dir / "HI.TBL")) << c.what;
    }
}

TEST(HighScore, TableWithoutReadPermissionIsReportedAndLeftUntouched)
{
    // Mode 0200: the player may write the table but not read it. Root reads
    // everything, so the child runs as another user then.
    TempDir dir;
    std::vector<std::uint8_t> old(70, 'Q');
    WriteBytes(dir / "HI.TBL", old);
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    std::filesystem::permissions(dir / "HI.TBL", std::filesystem::perms::owner_write);
    ChildResult child = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 2;
        kv::HighScore hs(dir / "HI.TBL");
        if (hs.Lizt->sc != 20000)
            return 3;
        hs.Insert(30000, "NEW");
        return hs.Save() ? 1 : 0;
    });
    EXPECT_EQ(child.status, 0);
    const std::string& messages = child.err;
    EXPECT_NE(messages.find("Permission denied"), std::string::npos) << messages;
    EXPECT_NE(messages.find("left as it is"), std::string::npos) << messages;
    std::filesystem::permissions(dir / "HI.TBL", std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), old);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"HI.TBL"});
}

TEST(HighScore, SaveKeepsTheModeAndWritesThroughALink)
{
    TempDir dir;
    // A table only its owner may write stays so.
    auto table = kv::DefaultHighScoreFile();
    WriteBytes(dir / "HI.TBL", {table.begin(), table.end()});
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
    std::filesystem::permissions(dir / "HI.TBL", mode);
    {
        kv::HighScore hs(dir / "HI.TBL");
        hs.Insert(1 << 30, "NEW");
        EXPECT_TRUE(hs.Save());
    }
    EXPECT_EQ(std::filesystem::status(dir / "HI.TBL").permissions(), mode);
    EXPECT_EQ(ReadBytes(dir / "HI.TBL")[0], 'N');

    // A link at HI.TBL stays a link; the table it points to is replaced.
    std::filesystem::create_directory(dir / "shared");
    std::filesystem::rename(dir / "HI.TBL", dir / "shared" / "scores.tbl");
    std::filesystem::create_symlink("shared/scores.tbl", dir / "HI.TBL");
    {
        kv::HighScore hs(dir / "HI.TBL");
        EXPECT_EQ(hs.Lizt->init[0], 'N');
        hs.Insert((1 << 30) + 1, "TWO");
        EXPECT_TRUE(hs.Save());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "HI.TBL"));
    EXPECT_EQ(ReadBytes(dir / "shared" / "scores.tbl")[0], 'T');
    EXPECT_EQ(Names(dir / "shared"), std::vector<std::string>{"scores.tbl"});
}

TEST(HighScore, ALinkIsWrittenThroughOnlyToATable)
{
    // HI.TBL as a symbolic link: to a table (70 bytes, or an empty file) it
    // is written through; to any other file it is left untouched, said
    // once, and the run's entries stay in the table shown. A link to
    // nothing is replaced by the table only where the player made it in a
    // directory of their own.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& dir)> make; // makes "target" (or not) and "HI.TBL"
        bool written;
    };
    auto to = [](std::vector<std::uint8_t> bytes) {
        return [bytes](const std::filesystem::path& dir) {
            WriteBytes(dir / "target", bytes);
            std::filesystem::create_symlink("target", dir / "HI.TBL");
        };
    };
    auto table = kv::DefaultHighScoreFile();
    const Case cases[] = {
        {"a table", to({table.begin(), table.end()}), true},
        {"an empty file", to({}), true},
        {"a 27-byte .gitconfig", to(std::vector<std::uint8_t>(27, 'g')), false},
        {"a 4096-byte file", to(std::vector<std::uint8_t>(4096, 'x')), false},
        {"a 71-byte file", to(std::vector<std::uint8_t>(71, 'x')), false},
        {"a directory",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_directory(dir / "target");
             std::filesystem::create_symlink("target", dir / "HI.TBL");
         },
         false},
        {"nothing, in the player's own directory",
         [](const std::filesystem::path& dir) { std::filesystem::create_symlink("target", dir / "HI.TBL"); }, true},
        {"nothing, in a directory another player owns",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_symlink("target", dir / "HI.TBL");
             ASSERT_EQ(::chown(dir.c_str(), 54321, 54321), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        TempDir top;
        const std::filesystem::path dir = top / "d";
        std::filesystem::create_directory(dir);
        c.make(dir);
        const bool targetThere = std::filesystem::exists(std::filesystem::symlink_status(dir / "target"));
        const std::vector<std::uint8_t> before = targetThere && std::filesystem::is_regular_file(dir / "target")
                                                     ? ReadBytes(dir / "target")
                                                     : std::vector<std::uint8_t>{};
        ::testing::internal::CaptureStderr();
        {
            kv::HighScore hs(dir / "HI.TBL");
            ASSERT_EQ(hs.Insert(30000, "NEW"), 1) << c.what;
            EXPECT_EQ(hs.Save(), c.written) << c.what;
            EXPECT_EQ(Rows(hs)[0].init, "NEW") << c.what; // kept for the run either way
            EXPECT_EQ(hs.Save(kv::HighScore::SaveTry::Last), c.written) << c.what;
        }
        std::string said = ::testing::internal::GetCapturedStderr();
        if (c.written) {
            EXPECT_EQ(said, "") << c.what;
            EXPECT_EQ(kv::HighScore(dir / "HI.TBL").Lizt->sc, 30000) << c.what;
            EXPECT_EQ(std::filesystem::file_size(dir / "HI.TBL"), kv::HS_FILE_SIZE) << c.what;
        } else {
            // Said once, naming the link and what it points to.
            EXPECT_NE(said.find("HI.TBL is a symbolic link to target"), std::string::npos) << c.what << ": " << said;
            EXPECT_EQ(said.find("symbolic link"), said.rfind("symbolic link")) << c.what << ": " << said;
            EXPECT_TRUE(std::filesystem::is_symlink(dir / "HI.TBL")) << c.what;
            if (std::filesystem::is_regular_file(dir / "target")) {
                EXPECT_EQ(ReadBytes(dir / "target"), before) << c.what;
            }
            EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir / "target")), targetThere) << c.what;
        }
        EXPECT_EQ(Names(dir).size(), targetThere ? 2u : 1u) << c.what; // no new file left beside either
        ::chown(dir.c_str(), ::geteuid(), ::getegid());
    }
}

TEST(HighScoreFile, TheCodecReadsWholeRecordsOverTheDefaultAndWritesSeventyBytes)
{
    const kv::TableRows defaults = kv::DefaultTableRows();
    EXPECT_EQ(defaults[0], (kv::TableRow{{'Z', 'O', 'K'}, 20000}));
    EXPECT_EQ(defaults[9], (kv::TableRow{{'D', ' ', 'U'}, 2000}));
    struct Case { const char* what; std::vector<std::uint8_t> bytes; std::size_t read; };
    const std::vector<std::uint8_t> record = {'A', 'B', 'C', 0xFF, 0xFF, 0xFF, 0x7F};
    std::vector<std::uint8_t> longer;
    for (int n = 0; n < 11; ++n)
        longer.insert(longer.end(), record.begin(), record.end());
    const Case cases[] = {
        {"empty", {}, 0},
        {"a record and six bytes", {'A', 'B', 'C', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}, 1},
        {"eleven records", longer, 10},
    };
    for (const Case& c : cases) {
        const kv::TableRow abc{{'A', 'B', 'C'}, 0x7FFFFFFF};
        kv::TableRows rows = kv::DecodeTable(c.bytes);
        for (std::size_t n = 0; n < rows.size(); ++n)
            EXPECT_EQ(rows[n], n < c.read ? abc : defaults[n]) << c.what << " " << n;
        auto encoded = kv::EncodeTable(rows);
        EXPECT_EQ(kv::DecodeTable({encoded.begin(), encoded.end()}), rows) << c.what;
        if (c.read == 10) {
            EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), c.bytes.begin())) << c.what;
        }
    }
    EXPECT_EQ(kv::DecodeTable({0, 0, 0, 0, 0, 0, 0x80})[0].score, INT32_MIN); // signed, little-endian
}

TEST(HighScoreMerge, TwoGamesOnOneTableKeepBothEntries)
{
    // Both read the table as they start; the second to save once wrote its
    // own copy over the first's entry.
    TempDir dir;
    kv::HighScore a(dir / "HI.TBL");
    kv::HighScore b(dir / "HI.TBL");
    ASSERT_EQ(a.Insert(25000, "AAA"), 1);
    ASSERT_TRUE(a.Save());
    ASSERT_EQ(b.Insert(24000, "BBB"), 1);
    ASSERT_TRUE(b.Save());
    std::vector<Row> rows = Rows(b);
    EXPECT_EQ(rows[0].init, "AAA");
    EXPECT_EQ(rows[1].init, "BBB");
    EXPECT_EQ(rows[9].sc, 6000);
    kv::HighScore after(dir / "HI.TBL");
    EXPECT_EQ(Rows(after)[0].init, "AAA");
    EXPECT_EQ(Rows(after)[1].init, "BBB");
}

TEST(HighScoreMerge, ASaveWhileAnotherHoldsTheLockWaitsAndKeepsItsEntry)
{
    // The fixed interleaving: B enters its score while A is in the middle of
    // its save. B cannot have the lock then; its entry stays in memory and
    // its next save (as the game ends) merges it with A's.
    TempDir dir;
    kv::HighScore a(dir / "HI.TBL");
    kv::HighScore b(dir / "HI.TBL");
    b.lockWaitMs = 0;
    bool bSavedInside = true;
    a.whileLocked = [&] {
        b.Insert(30000, "BBB");
        ::testing::internal::CaptureStderr();
        bSavedInside = b.Save();
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("locked"), std::string::npos) << messages;
        EXPECT_NE(messages.find("tried again"), std::string::npos) << messages;
        // The run's last save has no later one to try again at.
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(b.Save(kv::HighScore::SaveTry::Last));
        messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("tried again"), std::string::npos) << messages;
        EXPECT_NE(messages.find("not saved"), std::string::npos) << messages;
    };
    a.Insert(25000, "AAA");
    ASSERT_TRUE(a.Save());
    EXPECT_FALSE(bSavedInside);
    EXPECT_EQ(Rows(b)[0].init, "BBB"); // shown meanwhile
    a.whileLocked = nullptr;
    ASSERT_TRUE(b.Save());
    std::vector<Row> rows = Rows(kv::HighScore(dir / "HI.TBL"));
    EXPECT_EQ(rows[0].init, "BBB");
    EXPECT_EQ(rows[1].init, "AAA");
    EXPECT_EQ(rows[2].init, "ZOK");
}

// The title's table page takes what HI.TBL holds now: another run's entry,
// with this run's own not yet saved put in. Where HI.TBL holds no whole
// table the run's own stays, and nothing is ever written.
TEST(HighScoreMerge, TheTableTakenAgainHoldsOtherRunsEntriesAndKeepsUnsavedOnes)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> meanwhile; // what happens to HI.TBL
        std::vector<std::string> top;                                // the first initials after
    };
    auto otherSaves = [](const std::filesystem::path& file) {
        kv::HighScore other(file);
        other.Insert(30000, "OTH");
        ASSERT_TRUE(other.Save());
    };
    const Case cases[] = {
        {"another run saved", otherSaves, {"OTH", "ZOK", "MIN"}},
        {"it is gone", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, {"ZOK", "MIN"}},
        {"it is cut short", [](const std::filesystem::path& file) { WriteBytes(file, {'A', 'B'}); }, {"ZOK", "MIN"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / "HI.TBL";
        kv::HighScore saved(file); // the default table on disk
        ASSERT_TRUE(saved.Save());
        kv::HighScore mine(file);
        ASSERT_EQ(mine.Insert(19000, "MIN"), 1); // not saved yet
        c.meanwhile(file);
        const std::vector<std::uint8_t> disk = std::filesystem::exists(file) ? ReadBytes(file) : std::vector<std::uint8_t>{};
        mine.TakeStored();
        std::vector<Row> rows = Rows(mine);
        for (std::size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(rows[i].init, c.top[i]) << c.name << ", place " << i + 1;
        EXPECT_EQ(rows.size(), 10u) << c.name;
        EXPECT_EQ(mine.NewEntries().size(), 1u) << c.name << ": the entry is still to be saved";
        EXPECT_EQ(std::filesystem::exists(file) ? ReadBytes(file) : std::vector<std::uint8_t>{}, disk) << c.name;
    }
    // A table in memory (a replay's) has no file to take.
    std::unique_ptr<kv::HighScore> replay = kv::HighScore::InMemory(std::nullopt);
    const std::vector<std::uint8_t> before = replay->Bytes();
    replay->TakeStored();
    EXPECT_EQ(replay->Bytes(), before);
}

// What a save added to a table, found again from the two tables alone, goes
// into a third by the table's rule as if that run had saved there; entries
// the first already held (a tie of initials and score among them) are not
// taken twice.
TEST(HighScoreMerge, TheEntriesASaveAddedAreFoundFromTheTablesBeforeAndAfter)
{
    std::unique_ptr<kv::HighScore> table = kv::HighScore::InMemory(std::nullopt);
    ASSERT_EQ(table->Insert(12000, "ZOK"), 1); // the same as an entry already there
    const std::vector<std::uint8_t> before = table->Bytes();
    for (auto [sc, init] : {std::pair{30000, "NEW"}, std::pair{12000, "ZOK"}, std::pair{9000, "TRE"}})
        ASSERT_EQ(table->Insert(sc, init), 1);
    const std::vector<kv::HSNewEntry> added = kv::EntriesAdded(before, table->Bytes());
    std::vector<std::string> names;
    for (const kv::HSNewEntry& entry : added)
        names.push_back(std::string(entry.init.data()) + " " + std::to_string(entry.sc));
    EXPECT_EQ(names, (std::vector<std::string>{"NEW 30000", "ZOK 12000", "TRE 9000"}));
    EXPECT_EQ(kv::MergeTable(before, added), table->Bytes());
    EXPECT_TRUE(kv::EntriesAdded(before, before).empty());
}

TEST(HighScoreMerge, NewEntriesGoIntoTheTableOnDiskByTheTablesRule)
{
    // On the disk meanwhile: ten entries from 9000 down to 5000 in steps of
    // 500, ties with ours included. Ours: 9000 (after the older 9000), 5000
    // (ties the lowest: no longer in) and 7200.
    TempDir dir;
    kv::HighScore mine(dir / "HI.TBL");
    for (auto [sc, init] : {std::pair{9000, "ONE"}, std::pair{5000, "TWO"}, std::pair{7200, "TRE"}})
        ASSERT_EQ(mine.Insert(sc, init), 1);
    std::vector<std::uint8_t> disk;
    for (int n = 0; n < 10; ++n) {
        std::int32_t sc = 9000 - 500 * (n < 9 ? n : 8);
        disk.insert(disk.end(), {'O', 'L', static_cast<std::uint8_t>('0' + n)});
        for (int i = 0; i < 4; ++i)
            disk.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(sc) >> (8 * i)));
    }
    WriteBytes(dir / "HI.TBL", disk);
    const std::vector<std::uint8_t> merged = kv::MergeTable(disk, mine.NewEntries());
    ASSERT_TRUE(mine.Save());
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), merged);
    EXPECT_TRUE(mine.NewEntries().empty());
    std::vector<std::string> order;
    for (const Row& row : Rows(kv::HighScore(dir / "HI.TBL")))
        order.push_back(row.init + " " + std::to_string(row.sc));
    EXPECT_EQ(order, (std::vector<std::string>{"OL0 9000", "ONE 9000", "OL1 8500", "OL2 8000", "OL3 7500",
                                               "TRE 7200", "OL4 7000", "OL5 6500", "OL6 6000", "OL7 5500"}));
}

} // namespace
