// The launcher around the game, as a player runs it: replays that must run
// to the demo's end whatever the demo waits for and wherever TMPDIR points,
// a recording's file refused before the game instead of lost after it, the
// exit status when several faults meet, and --user-dir's messages. Each
// case here once stopped a replay early, aborted, lost a recording or said
// the wrong thing.

#include "program.h"

#include "driver/run.h"
#include "platform/options.h"

namespace {

namespace fs = std::filesystem;

using kvtest::Result;
using kvtest::RunProgram;
using kvtest::RunShell;
using kvtest::TempDir;
using kvtest::WriteBytes;
using kvtest::Has;
using kvtest::WriteText;

// Ten entries of -1, so a game that scores nothing still ends at the initials.
void WriteLowTable(const fs::path& file)
{
    std::vector<std::uint8_t> table;
    for (int n = 0; n < 10; ++n)
        table.insert(table.end(), {'L', 'O', 'W', 0xFF, 0xFF, 0xFF, 0xFF});
    WriteBytes(file, table);
}

TEST(Launcher, SaysWhatTheGameTookFromArgumentsThatAreNotPlainlyThat)
{
    // The game's own atoi reading stays: "33x" plays at 33, a start level
    // it does not take starts at level 1; the launcher says so in a line.
    struct Case { std::vector<std::string> args; const char* said; };
    const Case cases[] = {
        {{"33"}, nullptr},
        {{"33", "5", "K#"}, nullptr},
        {{"abc"}, nullptr}, // the game's own message answers it
        {{"33x"}, "the game takes the speed \"33x\" as 33\n"},
        {{"33.9"}, "the game takes the speed \"33.9\" as 33\n"},
        {{"+33"}, "the game takes the speed \"+33\" as 33\n"},
        {{" 33"}, "the game takes the speed \" 33\" as 33\n"},
        {{"33", "+5"}, "the game takes the start level \"+5\" as 5\n"},
        {{"33", "0"}, "the game takes the start level \"0\" as none (1 to 15), so games start at level 1\n"},
        {{"33", "16"}, "the start level \"16\" as none"},
        {{"33", "99"}, "the start level \"99\" as none"},
        {{"33", "abc"}, "the start level \"abc\" as none"},
        {{"33", "-3"}, "the start level \"-3\" as none"},
        {{"33x", "0"}, "the game takes the speed \"33x\" as 33 and the start level \"0\" as none"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> said = kv::ArgumentsTaken(c.args);
        if (!c.said) {
            EXPECT_FALSE(said) << c.args[0] << ": " << *said;
            continue;
        }
        ASSERT_TRUE(said) << c.args[0];
        EXPECT_TRUE(Has(*said, c.said)) << *said;
        EXPECT_EQ(said->find('\n'), said->size() - 1) << *said; // one line
    }
    // The program says it once, and plays as the game read it.
    TempDir dir;
    WriteText(dir / "script.txt", "t100 press SPACE\nf2 state s.json\nf2 quit\n");
    Result r = RunProgram(dir, "--seed=1 --script=script.txt 33x 99");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "kveltrim: the game takes the speed \"33x\" as 33 and the start level \"99\" as none"))
        << r.out;
    EXPECT_EQ(kvtest::ReadJson(dir / "s.json")["level"], 1);
    EXPECT_EQ(kvtest::ReadJson(dir / "s.json")["MHz"], 33);
}

TEST(Launcher, TablesAsTextForScripts)
{
    // --write-table makes HI.TBL from lines a script writes, --print-table
    // prints it back: the 70 bytes are never encoded by hand.
    TempDir dir;
    Result made = RunShell("cd '" + dir.path.string() + "' && printf 'ABC\\t500\\nD U\\t-3\\n' | '" KV_BINARY
                           "' --write-table=HI.TBL");
    ASSERT_EQ(made.status, 0) << made.out;
    std::vector<std::uint8_t> bytes = kvtest::ReadBytes(dir / "HI.TBL");
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<std::uint8_t>{'A', 'B', 'C', 0xF4, 0x01, 0, 0, 'D', ' ', 'U', 0xFD, 0xFF, 0xFF, 0xFF}));
    Result printed = RunShell("cd '" + dir.path.string() + "' && '" KV_BINARY "' --print-table");
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "ABC\t500\nD U\t-3\nZOK\t16000\nZOK\t14000\nZOK\t12000\nZOK\t10000\nZOK\t8000\n"
                           "ZOK\t6000\nZOK\t4000\nD U\t2000\n");
    // A missing table prints the default one; the game reads it the same.
    Result missing = RunShell("cd '" + dir.path.string() + "' && '" KV_BINARY "' --print-table=none.tbl");
    EXPECT_EQ(missing.status, 0);
    EXPECT_TRUE(Has(missing.out, "ZOK\t20000\n")) << missing.out;

    struct Case { const char* text; const char* said; };
    const Case bad[] = {
        {"ABCD\\t5\\n", "line 1: not three initials, a tab and a score: \"ABCD\\x095\""},
        {"ABC 5\\n", "line 1: not three initials"},
        {"ABC\\t2147483648\\n", "line 1: not three initials"},
        {"ABC\\t1\\n\\nABC\\t1\\n", "line 2: not three initials"},
        {"ABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\nABC\\t1\\n",
         "line 11: a table holds ten entries"},
    };
    for (const Case& c : bad) {
        Result r = RunShell("cd '" + dir.path.string() + "' && printf '" + c.text + "' | '" KV_BINARY "' --write-table=HI.TBL");
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_TRUE(Has(r.out, c.said)) << c.text << ": " << r.out;
        EXPECT_EQ(kvtest::ReadBytes(dir / "HI.TBL"), bytes) << c.text; // left as it was
    }
    // A link to another file is not written through.
    WriteText(dir / "gitconfig", "[user]\n");
    fs::create_symlink("gitconfig", dir / "LINK.TBL");
    Result link = RunShell("cd '" + dir.path.string() + "' && printf 'ABC\\t1\\n' | '" KV_BINARY "' --write-table=LINK.TBL");
    EXPECT_EQ(link.status, 5) << link.out;
    EXPECT_EQ(kvtest::ReadBytes(dir / "gitconfig").size(), 7u);
}

TEST(Launcher, ReplaysRunToTheDemosEndHoweverLongItWaits)
{
    // More than the ten minutes without a frame that stop a scripted run:
    // idle at the title, and idle at the initials entry after a lost game.
    struct Case { const char* what; const char* script; };
    for (Case c : {Case{"the title", "t660000 quit\n"},
                   Case{"the initials entry", "t100 press SPACE\nt700000 type ABC\nt720000 press ESC\n"}}) {
        TempDir dir;
        WriteLowTable(dir / "HI.TBL");
        WriteText(dir / "script.txt", c.script);
        Result made = RunProgram(dir, "--seed=1 --script=script.txt --record=idle.dem 33");
        ASSERT_EQ(made.status, 0) << c.what << ": " << made.out;
        for (const char* how : {"--play=idle.dem", "--timedemo=idle.dem"}) {
            Result r = RunProgram(dir, how);
            EXPECT_EQ(r.status, 0) << c.what << ", " << how << ": " << r.out;
            EXPECT_FALSE(Has(r.out, "before the demo's end")) << c.what << ", " << how << ": " << r.out;
        }
    }
}

TEST(Launcher, ReplaysNeedNoTemporaryDirectoryAndLeaveNothing)
{
    TempDir dir;
    WriteText(dir / "script.txt", "t100 press SPACE\nt3000 quit\n");
    ASSERT_EQ(RunProgram(dir, "--seed=1 --script=script.txt --record=run.dem 33").status, 0);
    WriteText(dir / "a-file", "");
    fs::create_directory(dir / "tmp");
    for (const std::string& tmp : std::vector<std::string>{"/nonexistent", "", "relative", (dir / "a-file").string(),
                                                          (dir / "tmp").string()}) {
        Result r = RunProgram(dir, "--play=run.dem", "TMPDIR='" + tmp + "'");
        EXPECT_EQ(r.status, 0) << "TMPDIR=" << tmp << ": " << r.out;
        EXPECT_TRUE(Has(r.out, "in sync to the end")) << "TMPDIR=" << tmp << ": " << r.out;
    }
    // Nothing is made there, so a replay killed at any moment leaves nothing.
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

TEST(Launcher, ARecordingThatCannotBeWrittenIsRefusedBeforeTheGame)
{
    // Each once played the whole game and then lost its demo (status 3).
    struct Case { const char* what; std::string target; const char* before; const char* says; };
    const std::string longName = std::string(246, 'a') + ".dem"; // 250 characters: the new file's is 257
    for (const Case& c : {Case{"a directory", "adir", "", "not a regular file"},
                          Case{"a FIFO", "fifo", "", "not a regular file"},
                          Case{"a device", "/dev/null", "", "not a regular file"},
                          Case{"a name too long beside its new file", longName, "", "File name too long"},
                          Case{"a full disk", "full.dem", "ulimit -f 0 &&", "cannot write"}}) {
        TempDir dir;
        fs::create_directory(dir / "adir");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
        WriteText(dir / "script.txt", "t100 press SPACE\nt3000 quit\n");
        Result r = RunProgram(dir, "--script=script.txt --record='" + c.target + "' 33", c.before);
        EXPECT_EQ(r.status, kv::EXIT_BAD_INPUT) << c.what << ": " << r.out;
        EXPECT_TRUE(Has(r.out, "cannot record a demo") && Has(r.out, c.says)) << c.what << ": " << r.out;
        EXPECT_FALSE(fs::exists(dir / "HI.TBL")) << c.what << ": the game ran";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3) << c.what;
    }
    // Nor is a demo that could never be replayed: more game arguments than a demo carries.
    TempDir dir;
    std::string args;
    for (int n = 0; n < 65; ++n)
        args += " 1";
    Result r = RunProgram(dir, "--max-ms=1000 --record=many.dem 33" + args);
    EXPECT_EQ(r.status, kv::EXIT_BAD_INPUT) << r.out;
    EXPECT_TRUE(Has(r.out, "at most 64 game arguments")) << r.out;
    EXPECT_FALSE(fs::exists(dir / "many.dem"));
}

TEST(Launcher, TheLowestStatusWins)
{
    // A demo that fills the disk at its end (3) and a table that cannot be
    // read or saved (5): once 5.
    TempDir dir;
    fs::create_directory(dir / "HI.TBL");
    WriteText(dir / "script.txt", "t100 press SPACE\nt3000 quit\n");
    // 1,536 bytes: the demo's header goes in as the run starts, the whole demo not.
    Result r = RunProgram(dir, "--script=script.txt --record=run.dem 33", "ulimit -f 3 &&");
    EXPECT_EQ(r.status, kv::EXIT_DUMP_FAILED) << r.out;
    EXPECT_TRUE(Has(r.out, "cannot write demo") && Has(r.out, "left as it is")) << r.out;
    EXPECT_FALSE(fs::exists(dir / "run.dem"));
}

TEST(Launcher, UserDirNamesALinkThatLeadsNowhereOrLoops)
{
    // Both once said "File exists" or the system's bare words.
    TempDir dir;
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    struct Case { const char* link; const char* says; };
    for (Case c : {Case{"dangling", "dangling is a symbolic link to nowhere, which does not exist"},
                   Case{"loop", "loop is a symbolic link that loops"}}) {
        Result r = RunProgram(dir, "--user-dir 33", "XDG_DATA_HOME='" + (dir / c.link).string() + "'");
        EXPECT_EQ(r.status, kv::EXIT_BAD_INPUT) << r.out;
        EXPECT_TRUE(Has(r.out, c.says)) << r.out;
    }
}

} // namespace

namespace {

TEST(Headless, APressIsATapTheGameSees)
{
    // Down and up at one moment: the frame loop, which reads the port once a
    // frame, once saw only the release, so a scripted P never paused the
    // game; through the key feed it sees the key down first, as a window does.
    TempDir dir;
    WriteText(dir / "script.txt", "t100 press SPACE\nf100 press P\nt20000 state a.json\nt25000 state b.json\n"
                                  "t26000 press P\nt30000 state c.json\n");
    Result r = RunProgram(dir, "--seed=1 --script=script.txt 33");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto a = kvtest::ReadJson(dir / "a.json"), b = kvtest::ReadJson(dir / "b.json"),
               c = kvtest::ReadJson(dir / "c.json");
    EXPECT_EQ(a["frame"], 100) << "paused in the frame that read P";
    EXPECT_EQ(b["frame"], 100) << "still paused";
    EXPECT_GT(c["frame"].get<int>(), 100) << "the second tap ends the pause";
}

} // namespace
