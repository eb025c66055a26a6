// The run sequence as a player starts it: the command line, the start of a
// game, the state dumps and their determinism.

#include "program.h"

namespace {

using kvtest::ReadBytes;
using kvtest::Result;
using kvtest::RunProgram;
using kvtest::ReadJson;
using kvtest::GameRun;
using kvtest::Result;
using kvtest::RunProgram;
using kvtest::TempDir;
namespace fs = std::filesystem;

constexpr const char* kMustSpecify =
    "Must specify PC-speed measured in MHz as argument.\n"
    "EX: If you have a 33-MHz 486, type: KVELTRIM 33 <Enter>.\n";
constexpr const char* kSorry = "Sorry. This game requires a 20MHz machine or faster...\n";
// The launcher's line after either.
constexpr const char* kHowToPlay = "kveltrim: to play at the designed pace: kveltrim 33 (kveltrim --help lists the options)\n";

TEST(CommandLine, SpeedArgumentRules)
{
    // Each case runs the real program in its own directory. A status of 0 means the speed was
    // accepted, and `out` is the game's own text without the launcher's line.
    struct Case { const char* args; int status; const char* out; };
    // Text that is no number counts as 0 and gets the same message as an empty line. Any other
    // number below 20 gets the "Sorry" text, negatives included. A bare -5 is read as a speed and
    // not as an option, just like the one after "--".
    for (Case c : {Case{"", 1, kMustSpecify}, Case{"0", 1, kMustSpecify},
                   Case{"abc", 1, kMustSpecify}, Case{"19", 1, kSorry},
                   Case{"-- -5", 1, kSorry}, Case{"-5", 1, kSorry}, Case{"20", 0, ""}}) {
        TempDir dir;
        Result r = RunProgram(dir, c.args);
        EXPECT_EQ(r.status, c.status) << "args '" << c.args << "'";
        // A refusal prints the game's message directly followed by the launcher's hint, so the
        // whole output is compared. An accepted speed must print nothing.
        EXPECT_EQ(r.out, c.status == 0 ? "" : std::string(c.out) + kHowToPlay) << "args '" << c.args << "'";
        // Every way out writes the table; without one, the default table.
        std::vector<std::uint8_t> table = ReadBytes(dir / "HI.TBL");
        auto expected = kv::DefaultHighScoreFile();
        // The size is asserted first because std::equal gets no end for `expected` and would read
        // as far as the table is long.
        ASSERT_EQ(table.size(), 70u) << c.args;
        EXPECT_TRUE(std::equal(table.begin(), table.end(), expected.begin())) << c.args;
    }
}

TEST(CommandLine, TheLaunchersOwnMessages)
{
    // `says` is only a fragment looked for in the output, so wording around it may change without
    // breaking the case.
    struct Case { const char* args; int status; const char* says; };
    // Status 1 stands for a speed out of range and status 2 for a faulty option. In 16 bits 65536
    // would become 0, and -40000 would become 25536 and pass as a fast machine, so both must be
    // caught before the number is narrowed.
    for (Case c : {Case{"--help", 0, "usage: kveltrim"}, Case{"-h", 0, "usage: kveltrim"},
                   Case{"-V", 0, "kveltrim 0"}, Case{"--bogus 33", 2, "unknown option --bogus"},
                   // A speed the game's 16-bit number cannot hold would wrap to another.
                   Case{"65536", 1, "the speed 65536 is beyond what the game can count: give 20 to 32767"},
                   Case{"100000", 1, "give 20 to 32767"}, Case{"-- -40000", 1, "give 20 to 32767"},
                   Case{"--fullscreen=no 33", 2, "--fullscreen takes no value (--fullscreen=no"},
                   Case{"--stats=1 33", 2, "--stats takes no value"},
                   Case{"--scale=99 33", 2, "bad value in --scale=99 (a whole number from 1 to 16)"},
                   Case{"--scaling=smooth 33", 2, "(sharp, integer or nearest)"}}) {
        TempDir dir;
        Result r = RunProgram(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        // Refused before the game ran: the table is not touched.
        EXPECT_FALSE(fs::exists(dir / "HI.TBL")) << c.args;
    }
}

TEST(CommandLine, TheWindowSaysWhenItsScaleIsReducedAndWhenNoFramesWerePlayed)
{
    // SDL's dummy display is 1024 x 768: scale 3 at the most. The run ends
    // at the title, before any frame of play.
    TempDir dir;
    // KV_BINARY has to be a string literal, since it is joined to its neighbours by the compiler.
    // A picture 320 pixels wide fits 1024 / 320 = 3.2 times, hence 3 as the largest whole scale.
    // No key is pressed, so the 300 ms run out at the title.
    Result r = kvtest::RunShell("cd '" + dir.path.string() + "' && SDL_VIDEODRIVER=dummy '" KV_BINARY
                                "' --no-config --scale=16 --stats --max-ms=300 33");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("kveltrim: scale 16 is reduced to 3 to fit the display (1024 x 768)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("kveltrim: no frames were played"), std::string::npos) << r.out;
}

TEST(CommandLine, ADisplayThatCannotBeOpenedIsNamed)
{
    // SDL leaves its D-Bus connection open when no X display answers, which
    // the sanitizer build would report as a leak of this run's.
    TempDir dir;
    // Both variables are unset so that SDL cannot pick Wayland or a driver inherited from the
    // test's surroundings instead of display :999. XDG_CONFIG_HOME points into the temporary
    // directory, which is where the last check looks for a settings directory.
    Result r = kvtest::RunShell("cd '" + dir.path.string() + "' && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:999 "
                                "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" + dir.path.string() + "' '" KV_BINARY
                                "' 33");
    EXPECT_EQ(r.status, kv::EXIT_BAD_INPUT);
    EXPECT_NE(r.out.find("cannot start the display: cannot open the display :999"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "kveltrim")) << "no settings file without a window";
}

TEST(CommandLine, MissingDataFileIsReportedWithStatus2AndTheTableIsWritten)
{
    TempDir data;
    std::filesystem::create_directories(data / "data");
    // Four files are copied and alfa.dat is left out, so it is the one file the message can name.
    for (const char* name : {"sprites.dat", "scenes.dat", "kv1.pal", "kv2.pal"})
        std::filesystem::copy_file(std::filesystem::path(KV_DATA_DIR) / name, data / "data" / name);
    TempDir empty;
    ::testing::internal::CaptureStderr();
    // The game runs inside this process while `run` is constructed, so the capture of stderr has
    // to begin before this line. The second search directory is empty, which makes the message
    // list more than one place.
    GameRun run({"33"}, "", 1, {}, {data / "data", empty.path});
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(message.find("alfa.dat"), std::string::npos) << message;
    // every directory searched, in order
    EXPECT_NE(message.find((data / "data").string() + ", " + empty.path.string()), std::string::npos)
        << message;
    EXPECT_NE(message.find("missing"), std::string::npos) << message; // what is wrong
    EXPECT_EQ(ReadBytes(run / "HI.TBL").size(), 70u);
}

// A game started at once from the title, with dumps at frames 1 and 100.
constexpr const char* kStartScript =
    "t100 press SPACE\n"
    "f1 state f1.json\n"
    "f100 state f100.json\n";

TEST(StartOfPlay, TheRecordHoldsItsStartValues)
{
    // The constructor plays the whole script, so the dumps are complete when it returns. The last
    // argument is the seed. The checks on random values below test ranges, and so do not depend on
    // which seed is used.
    GameRun run({"33"}, kStartScript, 5);
    EXPECT_EQ(run.status, 0);
    nlohmann::json f1 = ReadJson(run / "f1.json");
    nlohmann::json f100 = ReadJson(run / "f100.json");
    EXPECT_EQ(f1["frame"], 1);
    EXPECT_EQ(f100["frame"], 100);
    // From frame 1 to frame 100 there are 99 steps of 8 ms, 792 ms in all.
    EXPECT_EQ(f100["time_ms"].get<int>() - f1["time_ms"].get<int>(), 99 * 8);
    EXPECT_EQ(f1["level"], 1);
    EXPECT_EQ(f1["stage"], 1);
    EXPECT_EQ(f1["WAIT"], 2);
    EXPECT_EQ(f1["s1"], 2);
    EXPECT_EQ(f1["s2"], 1);
    EXPECT_EQ(f1["s3"], 5);
    EXPECT_EQ(f1["s4"], 2);
    EXPECT_EQ(f1["MAX_SHOTS"], 3);
    EXPECT_EQ(f1["STARTLEVEL"], 1);
    EXPECT_EQ(f1["SHIPS"], 3);
    EXPECT_EQ(f1["smshipx"], 298);
    EXPECT_EQ(f1["ball_hit"], nlohmann::json(std::vector<int>(10, 8)));
    // The ten balls start 7 rows apart, from y = 10 to y = 73. Even ones move left and down, odd
    // ones right and up, at 1 to 3 pixels each way and never 0.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(f1["y"][i], 10 + 7 * i);
        EXPECT_GE(f1["x"][i].get<int>(), 0);
        EXPECT_LE(f1["x"][i].get<int>(), 304);
        int xp = f1["xp"][i], yp = f1["yp"][i];
        EXPECT_TRUE(i % 2 ? (xp >= 1 && xp <= 3) : (xp >= -3 && xp <= -1)) << i;
        EXPECT_TRUE(i % 2 ? (yp >= -3 && yp <= -1) : (yp >= 1 && yp <= 3)) << i;
    }
    // `startab` is a flat list of x, y and shade for each star. Star 19, for example, takes the
    // entries 57 to 59.
    for (int s = 0; s < 20; ++s) {
        int x = f1["startab"][3 * s], y = f1["startab"][3 * s + 1], shade = f1["startab"][3 * s + 2];
        EXPECT_TRUE(x >= 17 && x <= 301 && y >= 15 && y <= 173 && shade >= 1 && shade <= 5) << s;
    }
    EXPECT_EQ(f1["HSLIST"][0]["init"], "ZOK");
    EXPECT_EQ(f1["HSLIST"][0]["sc"], 20000);
    EXPECT_EQ(f1["dac"].size(), 256u);
    EXPECT_TRUE(f1["rng"].is_string());
}

TEST(StartOfPlay, StartLevelAndShotCode)
{
    // A level below 1 counts as none given, like 0 and 16: a game started
    // there once gave its balls no hit points and could never be won.
    struct Case { std::vector<std::string> args; int startlevel; int maxshots; };
    // 15 is the highest level taken as given and 16 falls back to 1. The shot code needs a capital
    // K followed by #, and what comes after does not spoil it: "K#x" gives 7 shots, while "K" and
    // "k#" leave 3.
    for (const Case& c : {Case{{"33", "15"}, 15, 3}, Case{{"33", "16"}, 1, 3},
                          Case{{"33", "0"}, 1, 3}, Case{{"33", "-3"}, 1, 3},
                          Case{{"33", "-5"}, 1, 3}, Case{{"33", "-32768"}, 1, 3},
                          Case{{"33", "1", "K#x"}, 1, 7}, Case{{"33", "1", "K"}, 1, 3},
                          Case{{"33", "1", "k#"}, 1, 3}}) {
        GameRun run(c.args, kStartScript);
        nlohmann::json f1 = ReadJson(run / "f1.json");
        EXPECT_EQ(f1["STARTLEVEL"], c.startlevel) << c.args.size();
        EXPECT_EQ(f1["level"], c.startlevel);
        EXPECT_EQ(f1["MAX_SHOTS"], c.maxshots);
        EXPECT_EQ(f1["STARTSHOTS"], c.maxshots);
    }
}

TEST(Determinism, SameSeedAndScriptGiveIdenticalDumps)
{
    // The picture is taken at the same frame as the dump, so the drawing is compared as well as
    // the game's record.
    const std::string script = std::string(kStartScript) + "f100 shot f100.png\n";
    GameRun a({"33"}, script, 42);
    GameRun b({"33"}, script, 42);
    GameRun c({"33"}, script, 43);
    EXPECT_EQ(ReadBytes(a / "f100.json"), ReadBytes(b / "f100.json"));
    EXPECT_EQ(ReadBytes(a / "f100.png"), ReadBytes(b / "f100.png"));
    // Two empty files would also compare equal, so the picture must have content for the line
    // above to mean anything.
    EXPECT_FALSE(ReadBytes(a / "f100.png").empty());
    // A different seed must change the balls' starting columns, otherwise identical dumps could
    // come from a seed that is ignored.
    EXPECT_NE(ReadJson(a / "f1.json")["x"], ReadJson(c / "f1.json")["x"]);
}

TEST(Determinism, TheProgramItselfGivesIdenticalDumps)
{
    TempDir dir;
    {
        // The inner block closes the stream, which writes the script out before the program opens
        // it.
        std::ofstream script(dir / "s.txt");
        script << kStartScript;
    }
    ASSERT_EQ(RunProgram(dir, "--seed=9 --script=s.txt 33").status, 0);
    std::vector<std::uint8_t> first = ReadBytes(dir / "f100.json");
    // The second run uses the same directory and overwrites f100.json, which is why the first dump
    // is read into memory beforehand. It also starts with the HI.TBL the first run left there.
    ASSERT_EQ(RunProgram(dir, "--seed=9 --script=s.txt 33").status, 0);
    EXPECT_EQ(ReadBytes(dir / "f100.json"), first);
}

TEST(Headless, LimitsEndTheRunThroughTheNormalExit)
{
    // SPACE starts a game, without which no frames would count towards the limit. The second run
    // has no script and stays at the title, so only the time limit can end it.
    GameRun frames({"33"}, "t100 press SPACE\n", 1, {.maxFrames = 50, .maxMs = std::nullopt});
    EXPECT_EQ(frames.status, 0);
    EXPECT_EQ(ReadBytes(frames / "HI.TBL").size(), 70u);
    GameRun ms({"33"}, "", 1, {.maxFrames = std::nullopt, .maxMs = 2000});
    EXPECT_EQ(ms.status, 0);
}

TEST(Headless, ScriptFaultsAreNamedByLine)
{
    std::string error;
    // The first line is valid, so the error must name the line with the unknown verb and not
    // simply the first.
    EXPECT_FALSE(kv::ParseScript("f1 press SPACE\nf2 jump\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    EXPECT_FALSE(kv::ParseScript("x5 press SPACE\n", error));
    EXPECT_FALSE(kv::ParseScript("f1 press F13\n", error));
    // Frames count from 1, so f0 could never come up and is refused.
    EXPECT_FALSE(kv::ParseScript("f0 press SPACE\n", error));
    // Comment lines and blank lines yield no event, which leaves two. Typed text runs right up to
    // the #, so the space before it is part of the text: "a b " has four characters.
    auto ok = kv::ParseScript("# comment\n\nf3 type a b # typed: a, space, b, space\nt5 quit\n", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->size(), 2u);
    EXPECT_EQ((*ok)[0].text, "a b ");
    EXPECT_EQ((*ok)[1].when, kv::ScriptEvent::When::Time);
}

} // namespace
