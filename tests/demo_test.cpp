// Demos: a run recorded from what the game read through the machine's input
// path, replayed exactly through the real program, checked as it goes. The
// two long recordings here are the regression demos kept in tests/demos/
// (with KV_WRITE_DEMOS=DIR in the environment they are written there), and
// the stored ones are replayed to show what play they cover.

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "demo/demoplayer.h"
#include "demo/demorecorder.h"
#include "demo/statehash.h"
#include "driver/newgame.h"
#include "platform/hostkit/demorun.h"
#include "program.h"
#include "wholegame.h"

namespace {

namespace fs = std::filesystem;
using kvtest::RunProgram;
using kvtest::TempDir;

// A run of the real program on a PilotHost, its input path recorded.
struct RecordedRun {
    RecordedRun(std::vector<std::string> args_, std::uint64_t seed_) : args(std::move(args_)), seed(seed_), m(host, seed) {}

    // Runs the program to its end; `ready` gets the game once it is set up,
    // `soFar` (when given) the demo so far as each game is over.
    kv::Demo Record(std::function<void(kv::Game&)> ready, std::vector<kv::Demo>* soFar = nullptr)
    {
        kv::RunSettings settings;
        settings.args = args;
        settings.dataDirs = {KV_DATA_DIR};
        settings.hiscoreFile = dir / "HI.TBL";
        kv::DemoRecorder recorder(m, kv::DemoHeader(args, seed, settings.hiscoreFile));
        settings.gameReady = [&](kv::Game& g) {
            recorder.watch(g);
            ready(g);
        };
        // A game is over once the next title begins, as the world table's
        // clients take it.
        bool played = false;
        if (soFar) {
            settings.playEnded = [&played](const kv::Game&) { played = true; };
            settings.titleBegins = [&] {
                if (played)
                    recorder.takeSoFar([soFar](kv::Demo demo) { soFar->push_back(std::move(demo)); });
                played = false;
            };
        }
        status = kv::GameMain(m, settings);
        return recorder.demo();
    }

    std::vector<std::string> args;
    std::uint64_t seed;
    TempDir dir;
    kvtest::PilotHost host{{}, kvtest::WITHIN_AN_HOUR};
    kv::Machine m;
    int status = -1;
};

// Writes `demo` into the directory named by KV_WRITE_DEMOS, if it is set.
void KeepIfAsked(const kv::Demo& demo, const std::string& name)
{
    const char* dir = std::getenv("KV_WRITE_DEMOS");
    if (!dir)
        return;
    std::string error;
    EXPECT_TRUE(kv::SaveDemo(demo, fs::path(dir) / name, error)) << error;
}

// What a run showed of the game, seen before every frame.
struct Seen {
    void Frame(const kv::Game& g)
    {
        const kv::GameState& s = g.s;
        levels.insert(s.progress.level);
        stages.insert(kvtest::StageNo(s.progress.stage));
        if (s.progress.stage == kv::Stage::Fortress)
            for (const auto& cannon : kv::CANNONS) {
                std::uint8_t c = g.m.get(cannon.beam, 120);
                beams |= c == 9 || c == 10;
            }
        if (started) {
            shipsLost += pre.ship.SHIP_HIT == 0 && s.ship.SHIP_HIT == 1;
            bool ship = pre.pickups.extr_shipx != 0 && s.pickups.extr_shipx == 0 && s.pickups.extr_shipy > 0 && s.pickups.extr_shipy <= 170;
            bool shot = pre.pickups.extr_shotx != 0 && s.pickups.extr_shotx == 0 && s.pickups.extr_shoty > 0 && s.pickups.extr_shoty <= 170;
            pickupsCaught += ship || shot;
        }
        pre = s;
        started = true;
    }
    void Wait(const kv::Game& g)
    {
        won |= g.s.run.CLEARED == 1;
        initials |= kvtest::ShowsText(g.m, 8, 10, "YOU'VE GOT A NEW HIGHSCORE!");
    }

    std::set<kv::i16> levels, stages;
    bool beams = false, won = false, initials = false;
    int shipsLost = 0, pickupsCaught = 0;
    kv::GameState pre{};
    bool started = false;
};

// Replays `demo` through the program, `seen` watching (and `ended` given
// each game's score as it ends): empty when it played to its end in sync,
// else what went wrong.
std::string Replay(const kv::Demo& demo, Seen& seen, std::vector<kv::i32>* ended = nullptr)
{
    kvtest::PilotHost host{{}, kvtest::WITHIN_AN_HOUR};
    kv::Machine m(host, demo.seed);
    kv::DemoPlayer player(m, demo);
    kv::RunSettings settings;
    settings.args = demo.args;
    settings.dataDirs = {KV_DATA_DIR};
    settings.tableInMemory = true;
    settings.tableBytes = demo.table;
    settings.gameReady = [&](kv::Game& g) {
        player.watch(g);
        host.beforeFrame = [&seen, &g] { seen.Frame(g); };
        host.afterWait = [&seen, &g] { seen.Wait(g); };
    };
    if (ended)
        settings.playEnded = [ended](const kv::Game& g) { ended->push_back(g.s.progress.score); };
    kv::GameMain(m, settings);
    if (!player.drift().empty())
        return player.drift();
    return player.matched() ? "" : "the replay did not reach the demo's end";
}

// Replays `demo` as its text reads back.
std::string Replay(const kv::Demo& demo)
{
    std::string error;
    std::optional<kv::Demo> read = kv::ParseDemo(kv::DemoText(demo), error);
    if (!read)
        return error;
    Seen seen;
    return Replay(*read, seen);
}

// Every level and play field was played, the beams were lit, a ship was
// lost and a pickup caught.
void ExpectEveryPlayField(const Seen& seen)
{
    for (kv::i16 level = 1; level <= 16; ++level)
        EXPECT_TRUE(seen.levels.count(level)) << "level " << level;
    EXPECT_EQ(seen.stages, (std::set<kv::i16>{1, 2, 3, 4}));
    EXPECT_TRUE(seen.beams);
    EXPECT_GE(seen.shipsLost, 1);
    EXPECT_GE(seen.pickupsCaught, 1);
}

// Whether the run's HI.TBL holds a record with these initials.
bool InTable(const RecordedRun& run, const std::string& initials)
{
    std::vector<std::uint8_t> bytes = kvtest::ReadBytes(run.dir / "HI.TBL");
    for (std::size_t at = 0; at + kv::HS_RECORD <= bytes.size(); at += kv::HS_RECORD)
        if (std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 3) == initials)
            return true;
    return false;
}

TEST(Demos, WholeGameFromLevel1ToTheNextTitleReplaysInSync)
{
    RecordedRun run({"60"}, 1);
    std::optional<kvtest::WholeGame> game;
    Seen seen;
    kv::Demo demo = run.Record([&](kv::Game& g) {
        game.emplace(run.host, g);
        game->eachFrame = [&] { seen.Frame(g); };
        game->gameEnds = [&] { seen.Frame(g); };
    });
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->won);
    EXPECT_TRUE(game->messageSeen);
    EXPECT_TRUE(game->promptSeen);
    EXPECT_TRUE(InTable(run, "WON"));
    EXPECT_EQ(game->titles, 2);
    ExpectEveryPlayField(seen);

    ASSERT_TRUE(demo.end);
    EXPECT_GE(demo.end->frame, 40'000u);
    EXPECT_FALSE(demo.quitAtWait); // Esc at the title ended it
    EXPECT_EQ(Replay(demo), "");
    KeepIfAsked(demo, "wholegame.dem");
}

// A game played by the autopilot for a while, then left alone until its
// ships are gone, with the initials DEM typed at its prompt.
struct PlayToGameOver {
    static constexpr int PLAYED = 9000; // frames the autopilot plays

    explicit PlayToGameOver(kv::Game& game) : g(game), pilot(game) {}
    // Before each frame of play.
    void Frame()
    {
        if (++frames <= PLAYED) {
            pilot.Frame();
        } else if (frames == PLAYED + 1) {
            for (std::uint8_t key : {kv::scan::COMMA, kv::scan::PERIOD, kv::scan::SPACE})
                g.m.keyUp(key);
        }
    }
    // After each wait: the game over asks for initials before the frame
    // loop ends; they are typed 0.3 s after the prompt shows.
    void Wait()
    {
        if (typed || !kvtest::ShowsText(g.m, 8, 10, "YOU'VE GOT A NEW HIGHSCORE!"))
            return;
        std::int64_t now = g.m.nowUs();
        promptSince = promptSince < 0 ? now : promptSince;
        score = g.s.progress.score;
        if (now >= promptSince + 300'000) {
            typed = true;
            for (char c : {'D', 'E', 'M'})
                kvtest::Press(g.m, *kv::scan::forChar(c));
        }
    }

    kv::Game& g;
    kvtest::Autopilot pilot;
    int frames = 0;
    bool typed = false;
    kv::i32 score = 0;             // as the prompt showed
    std::int64_t promptSince = -1; // when the prompt was first seen
};

// A game played for a while, then left alone until its ships are gone; the
// initials DEM go into the table, and Esc at the next title ends the run.
TEST(Demos, GameOverWithInitialsReplaysInSync)
{
    RecordedRun run({"33"}, 5);
    std::optional<PlayToGameOver> play;
    Seen seen;
    int titles = 0, keyed = 0;
    bool playing = false;
    std::int64_t titleSince = -1; // when the title was first seen
    kv::Demo demo = run.Record([&](kv::Game& g) {
        play.emplace(g);
        run.host.beforeFrame = [&] {
            playing = true;
            titleSince = -1;
            seen.Frame(g);
            play->Frame();
        };
        run.host.afterWait = [&] {
            std::int64_t now = g.m.nowUs();
            playing &= g.s.run.slutt == 0;
            play->Wait();
            if (!playing && g.s.progress.score == 0 && kvtest::TitleShown(g)) {
                if (titleSince < 0) {
                    titleSince = now;
                    ++titles;
                }
                if (now >= titleSince + 500'000 && keyed < titles) {
                    keyed = titles;
                    kvtest::Press(g.m, titles == 1 ? kv::scan::SPACE : kv::scan::ESC);
                }
            }
        };
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(titles, 2);
    EXPECT_GT(play->score, 2000) << "the lowest score of the default table";
    EXPECT_TRUE(play->typed);
    EXPECT_TRUE(InTable(run, "DEM"));
    EXPECT_EQ(seen.shipsLost, 3);
    ASSERT_TRUE(demo.end);
    EXPECT_FALSE(demo.quitAtWait);
    EXPECT_EQ(Replay(demo), "");
    KeepIfAsked(demo, "gameover.dem");
}

// Another run saves its entry into the same HI.TBL twice: while this one is
// at the title (its next table page shows the entry), and during its game
// (its own save after the initials merges it in). What the run took from
// HI.TBL is in its demo, which replays in sync with a table of its own.
TEST(Demos, EntriesAnotherRunSavesMeanwhileAreInTheDemo)
{
    RecordedRun run({"33"}, 5);
    std::optional<PlayToGameOver> play;
    auto otherRunSaves = [&run](kv::i32 score, const char* initials) {
        kv::HighScore other(run.dir / "HI.TBL");
        ASSERT_EQ(other.Insert(score, initials), 1);
        ASSERT_TRUE(other.Save());
    };
    int titles = 0;
    bool playing = false, shownAtFirstTitle = false, shownAtSecondTitle = false;
    kv::Demo demo = run.Record([&](kv::Game& g) {
        play.emplace(g);
        otherRunSaves(50000, "OTH");
        run.host.beforeFrame = [&] {
            if (!playing)
                ++titles;
            playing = true;
            play->Frame();
            if (play->frames == 2000)
                otherRunSaves(40000, "TWO");
        };
        run.host.afterWait = [&] {
            playing &= g.s.run.slutt == 0;
            play->Wait();
            if (playing || g.s.progress.score != 0 || !kvtest::TitleShown(g))
                return;
            // The table page, at the top: the other run's best entry.
            if (titles == 0 && !shownAtFirstTitle && kvtest::ShowsText(g.m, 15, 10, "OTH")) {
                shownAtFirstTitle = true;
                kvtest::Press(g.m, kv::scan::SPACE);
            } else if (titles == 1 && !shownAtSecondTitle && kvtest::ShowsText(g.m, 15, 11, "TWO")) {
                shownAtSecondTitle = true;
                kvtest::Press(g.m, kv::scan::ESC);
            }
        };
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(shownAtFirstTitle);
    EXPECT_TRUE(shownAtSecondTitle);
    EXPECT_TRUE(play->typed);
    EXPECT_GT(play->score, 6000) << "the lowest score of the table the save merged into";
    for (const char* initials : {"OTH", "TWO", "DEM"})
        EXPECT_TRUE(InTable(run, initials)) << initials;
    // One table taken at the first title's table page, one by the save.
    ASSERT_EQ(demo.tables.size(), 2u);
    EXPECT_EQ(Replay(demo), "");

    // A replay told nothing of them, or told one too late, is out of sync.
    kv::Demo untold = demo;
    untold.tables.clear();
    EXPECT_NE(Replay(untold).find("HSLIST"), std::string::npos) << Replay(untold);
    kv::Demo late = demo;
    ++late.tables[0].wait;
    EXPECT_NE(Replay(late).find("took a high-score table at frame"), std::string::npos) << Replay(late);
}

// Two games, each ended by Esc in play after the autopilot has scored, then
// Esc at the title: the demo taken as each game is over replays in sync to
// that moment and holds the games up to it, and the second extends the
// first.
TEST(Demos, TheDemoSoFarAtEachGamesEndReplaysInSyncToThere)
{
    RecordedRun run({"33"}, 7);
    std::optional<kvtest::Autopilot> pilot;
    std::vector<kv::Demo> soFar;
    std::vector<kv::i32> scores; // each game's score as it ended
    int frames = 0, titles = 0, keyed = 0;
    bool escDown = false;
    std::int64_t titleSince = -1;
    kv::Demo whole = run.Record(
        [&](kv::Game& g) {
            pilot.emplace(g);
            run.host.beforeFrame = [&] {
                titleSince = -1;
                // Esc held for a frame: the frame loop reads the port once a frame.
                if (escDown) {
                    escDown = false;
                    g.m.keyUp(kv::scan::ESC);
                } else if (++frames % 800 == 0 && g.s.progress.score > 0) {
                    scores.push_back(g.s.progress.score);
                    escDown = true;
                    g.m.keyDown(kv::scan::ESC, 27);
                } else {
                    pilot->Frame();
                }
            };
            run.host.afterWait = [&] {
                if (g.s.progress.score != 0 || !kvtest::TitleShown(g))
                    return;
                std::int64_t now = g.m.nowUs();
                if (titleSince < 0) {
                    titleSince = now;
                    ++titles;
                }
                if (now >= titleSince + 500'000 && keyed < titles) {
                    keyed = titles;
                    for (std::uint8_t key : {kv::scan::COMMA, kv::scan::PERIOD, kv::scan::SPACE})
                        g.m.keyUp(key);
                    kvtest::Press(g.m, titles <= 2 ? kv::scan::SPACE : kv::scan::ESC);
                }
            };
        },
        &soFar);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(soFar.size(), 2u);
    ASSERT_EQ(scores.size(), 2u);
    for (std::size_t i = 0; i < soFar.size(); ++i) {
        const kv::Demo& demo = soFar[i];
        ASSERT_TRUE(demo.end && demo.quitAtWait);
        EXPECT_LT(demo.end->reads, whole.end->reads);
        EXPECT_EQ(Replay(demo), "") << "game " << i + 1;
        // The games it holds are those played up to it, with their scores.
        Seen seen;
        std::vector<kv::i32> ended;
        EXPECT_EQ(Replay(demo, seen, &ended), "");
        EXPECT_EQ(ended, std::vector<kv::i32>(scores.begin(), scores.begin() + static_cast<long>(i) + 1));
    }
    const kv::Demo& first = soFar[0];
    const kv::Demo& second = soFar[1];
    ASSERT_LE(first.reads.size(), second.reads.size());
    for (std::size_t i = 0; i < first.reads.size(); ++i) {
        kv::DemoRead a = first.reads[i], b = second.reads[i];
        ASSERT_TRUE(a.index == b.index && a.frame == b.frame && a.kind == b.kind && a.value == b.value) << "read " << i;
    }
    EXPECT_EQ(Replay(whole), "");
}

// The regression demos kept in tests/demos/ replay in sync and together
// cover the play of a whole game and its ways out.
TEST(Demos, TheStoredDemosCoverThePlay)
{
    Seen seen;
    std::uint32_t frames = 0;
    int demos = 0;
    for (const auto& entry : fs::directory_iterator(KV_DEMO_DIR)) {
        if (entry.path().extension() != ".dem")
            continue;
        std::string error;
        std::optional<kv::Demo> demo = kv::LoadDemo(entry.path(), error);
        ASSERT_TRUE(demo) << error;
        seen.started = false;
        EXPECT_EQ(Replay(*demo, seen), "") << entry.path();
        frames += demo->end->frame;
        ++demos;
    }
    EXPECT_GE(demos, 2);
    EXPECT_GE(frames, 40'000u);
    ExpectEveryPlayField(seen);
    EXPECT_TRUE(seen.won);
    EXPECT_TRUE(seen.initials);
}

// A short run recorded by the program itself from a script of keys: the
// ship goes right at frame 30, fires at frame 70, the run ends at frame 300.
struct ScriptedDemo {
    ScriptedDemo()
    {
        std::ofstream(dir / "keys.txt") << "t100 press SPACE\nf30 down PERIOD\nf60 up PERIOD\n"
                                           "f70 down SPACE\nf72 up SPACE\nf300 quit\n";
        recorded = RunProgram(dir, "--seed=1 --script=keys.txt --record=run.dem 33");
        std::ifstream in(dir / "run.dem");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Plays `demo` written as run.dem's text after `edit`.
    kvtest::Result Play(const std::function<void(std::string&)>& edit) const
    {
        std::string changed = text;
        edit(changed);
        std::ofstream(dir / "edited.dem") << changed;
        return RunProgram(dir, "--play=edited.dem");
    }

    TempDir dir;
    kvtest::Result recorded;
    std::string text;
};

TEST(Demos, ARecordedRunReplaysAndAnEditedInputIsReportedAtItsFrameAndFields)
{
    ScriptedDemo run;
    ASSERT_EQ(run.recorded.status, 0) << run.recorded.out;
    EXPECT_NE(run.recorded.out.find("run.dem: 300 frames recorded, checksum "), std::string::npos);
    std::string checksum = run.recorded.out.substr(run.recorded.out.find("checksum "));

    kvtest::Result same = run.Play([](std::string&) {});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_NE(same.out.find("300 frames, in sync to the end, " + checksum), std::string::npos) << same.out;

    // The Period press of frame 30 read as Comma: the ship goes left.
    kvtest::Result edited = run.Play([](std::string& text) {
        std::size_t line = text.find("\nr 30 ");
        ASSERT_NE(line, std::string::npos);
        std::size_t read = text.find("p52 ", line);
        ASSERT_LT(read, text.find('\n', line + 1));
        text.replace(read, 3, "p51");
    });
    EXPECT_EQ(edited.status, 4);
    EXPECT_NE(edited.out.find("edited.dem: demo out of sync at frame 100: fields differ: shipx LEFT shotx"),
              std::string::npos)
        << edited.out;

    // Without the window close that ended it, the run plays on past its end.
    kvtest::Result unclosed = run.Play([](std::string& text) {
        std::size_t quit = text.find("\nquit ") + 1;
        text.erase(quit, text.find('\n', quit) + 1 - quit);
    });
    EXPECT_EQ(unclosed.status, 4);
    EXPECT_NE(unclosed.out.find("out of sync at frame 300: the game reads on past the end of the demo"),
              std::string::npos)
        << unclosed.out;
}

// The demo with its fields line cut to the first `keep` fields, and its
// checks to the hashes of those.
void KeepFirstFields(std::string& text, std::size_t keep)
{
    std::istringstream lines(text);
    std::string out, line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, word;
        words >> tag;
        std::vector<std::string> kept{tag};
        for (std::size_t n = 0; words >> word; ++n) {
            bool check = tag == "c" || tag == "end";
            if ((tag == "fields" && n < keep) || (check && (n < 3 || std::stoul(word) < keep)) ||
                (tag != "fields" && !check))
                kept.push_back(word);
        }
        for (std::size_t i = 0; i < kept.size(); ++i)
            out += (i ? " " : "") + kept[i];
        out += '\n';
    }
    text = out;
}

TEST(Demos, ADemoThatNamesOnlySomeFieldsIsNeverCalledInSync)
{
    // Its checks hash two fields: an edit of its reads that the whole demo
    // reports at frame 100 changes neither, and was once replayed as in
    // sync to the end with status 0, its end state never compared.
    ScriptedDemo run;
    ASSERT_EQ(run.recorded.status, 0) << run.recorded.out;
    kvtest::Rig rig;
    const std::size_t fields = kv::HashState(*rig.g).fields.size();
    struct Case { const char* what; bool editReads; };
    for (const Case& c : {Case{"as recorded", false}, Case{"its reads edited", true}}) {
        kvtest::Result played = run.Play([&](std::string& text) {
            KeepFirstFields(text, 2);
            if (c.editReads) {
                std::size_t line = text.find("\nr 30 ");
                ASSERT_NE(line, std::string::npos);
                text.replace(text.find("p52", line), 3, "p51");
            }
        });
        EXPECT_EQ(played.status, 4) << c.what << ": " << played.out;
        EXPECT_EQ(played.out.find("in sync to the end"), std::string::npos) << c.what << ": " << played.out;
        EXPECT_NE(played.out.find("edited.dem: the demo checked 2 of this build's " + std::to_string(fields) +
                                  " fields to its end (frame 300), and not the whole state"),
                  std::string::npos)
            << c.what << ": " << played.out;
        kvtest::Result timed = RunProgram(run.dir, "--timedemo=edited.dem");
        EXPECT_EQ(timed.status, 4) << c.what << ": " << timed.out;
    }
}

TEST(Demos, FieldNamesInADriftMessageAreEscapedAndCut)
{
    // A field name is a word of the file: an escape sequence in it once
    // reached the terminal, and a drift message was one 62 MB line.
    ScriptedDemo run;
    kvtest::Result played = run.Play([](std::string& text) {
        // The first field renamed: this build has no field of that name.
        std::size_t name = text.find("\nfields ") + 8;
        text.replace(name, text.find(' ', name) - name, "\x1b]52;c;aGk=\x07" + std::string(1 << 20, 'N'));
    });
    EXPECT_EQ(played.status, 4) << played.out.substr(0, 400);
    EXPECT_EQ(played.out.find('\x1b'), std::string::npos);
    EXPECT_NE(played.out.find("fields differ: \\x1B]52;c;aGk=\\x07NNN"), std::string::npos) << played.out.substr(0, 400);
    EXPECT_LT(played.out.size(), 2000u) << played.out.substr(0, 400);
}

TEST(Demos, DemosOfAnotherVersionOrCutShortAreRefused)
{
    ScriptedDemo run;
    ASSERT_EQ(run.recorded.status, 0) << run.recorded.out;
    struct Case {
        std::function<void(std::string&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {[](std::string& t) { t.replace(0, t.find('\n'), "KVELTRIM-DEMO 2"); },
         "edited.dem: this demo is of format version 2; this build plays version 1 only"},
        {[](std::string& t) { t.erase(t.rfind("end ")); }, "no end line: the demo is cut short"},
        {[](std::string& t) { t.replace(0, t.find('\n'), "KVELTRIM 1"); }, "line 1: not a KVELTRIM demo"},
    };
    for (const Case& c : cases) {
        kvtest::Result played = run.Play(c.edit);
        EXPECT_EQ(played.status, 2) << c.message;
        EXPECT_NE(played.out.find(c.message), std::string::npos) << played.out;
    }
    // A demo brings its own arguments and seed.
    kvtest::Result clash = RunProgram(run.dir, "--play=run.dem --seed=3");
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.out.find("--seed cannot go with --play"), std::string::npos) << clash.out;
}

TEST(Demos, ADemosArgumentsAreCheckedAsTheCommandLinesAre)
{
    // "args 65569" once played as 33 (the 16-bit wrap), and "args 32768"
    // ended with the advice for the command line; now each is refused
    // before the game, with the demo's name.
    ScriptedDemo run;
    struct Case { const char* args; const char* message; };
    const Case cases[] = {
        {"args 65569", "edited.dem: the demo's speed \"65569\" is beyond what the game can count (20 to 32767)"},
        {"args 32768", "edited.dem: the demo's speed \"32768\" is beyond what the game can count"},
        {"args 19", "edited.dem: the demo's speed \"19\" is one the game refuses (20 to 32767)"},
        {"args abc", "edited.dem: the demo's speed \"abc\" is one the game refuses"},
        {"args %1B]0;x%07", "edited.dem: the demo's speed \"\\x1B]0;x\\x07\" is one the game refuses"},
        {"args", "edited.dem: the demo gives the game no speed"},
    };
    for (const Case& c : cases) {
        kvtest::Result played = run.Play([&](std::string& text) {
            std::size_t line = text.find("\nargs ") + 1;
            text.replace(line, text.find('\n', line) - line, c.args);
        });
        EXPECT_EQ(played.status, 2) << c.args << ": " << played.out;
        EXPECT_NE(played.out.find(c.message), std::string::npos) << c.args << ": " << played.out;
        EXPECT_EQ(played.out.find("kveltrim 33 (kveltrim --help"), std::string::npos) << c.args << ": " << played.out;
    }
}

// The text keeps every argument byte, the table and each read and check.
TEST(Demos, TheTextReadsBackAsWritten)
{
    kv::Demo demo;
    demo.args = {"33", "5", "K# %x", ""};
    demo.seed = 18'446'744'073'709'551'615u;
    demo.table = std::vector<std::uint8_t>{0x5A, 0x00, 0xFF};
    demo.fields = {"score", "shipx"};
    demo.reads = {{61, 0, kv::InputTap::Read::KeyWaiting, 1}, {62, 0, kv::InputTap::Read::Key, 32},
                  {70, 3, kv::InputTap::Read::Port, 185}, {900, 120, kv::InputTap::Read::RawPort, 25}};
    demo.checks = {{100, 300, 0x0123456789ABCDEFu, {{0, 0x1111}, {1, 0x2222}}}, {200, 950, 7, {{1, 0x3333}}}};
    demo.tables = {{120, 3500, std::vector<std::uint8_t>(kv::HS_FILE_SIZE, 0xA5)}};
    demo.quitAtWait = 4000;
    demo.end = kv::DemoCheck{250, 960, 9, {{0, 0x4444}}};

    std::string text = kv::DemoText(demo);
    std::string tableLine = "t 120 3500 ";
    for (std::size_t i = 0; i < kv::HS_FILE_SIZE; ++i)
        tableLine += "a5";
    EXPECT_NE(text.find("\nargs 33 5 K#%20%25x %\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nr 0 61k1 1g32\nr 3 8p185\nc 100 300 0123456789abcdef 0:1111 1:2222\n"
                        "r 120 830w25\n" + tableLine + "\nc 200 950 0000000000000007 1:3333\nquit 4000\n"),
              std::string::npos)
        << text;
    std::string error;
    std::optional<kv::Demo> back = kv::ParseDemo(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(kv::DemoText(*back), text);
    EXPECT_EQ(back->args, demo.args);
    EXPECT_EQ(back->checks[1].changed, (std::vector<kv::FieldHash>{{1, 0x3333}}));
    EXPECT_EQ(back->end->changed, (std::vector<kv::FieldHash>{{0, 0x4444}}));
    EXPECT_EQ(back->tables, demo.tables);

    // A fault is named by its line.
    std::string bad = text;
    bad.replace(bad.find("8p185"), 5, "8x185");
    EXPECT_FALSE(kv::ParseDemo(bad, error));
    EXPECT_EQ(error, "line 8: bad read 8x185");

    // The header comes once and before the reads: checks read before a
    // second fields line would hash fewer fields than the replay looks at.
    struct Case {
        std::string after, insert, message;
    };
    const Case late[] = {
        {"1:2222\n", "fields score shipx level\n", "line 10: fields line out of place"},
        {"\nseed 18446744073709551615\n", "seed 3\n", "line 4: seed line out of place"},
        {"r 0 61k1 1g32\n", "every 50\n", "line 8: every line out of place"},
    };
    for (const Case& c : late) {
        bad = text;
        bad.insert(bad.find(c.after) + c.after.size(), c.insert);
        EXPECT_FALSE(kv::ParseDemo(bad, error)) << c.insert;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// What a demo holds stays in proportion to its file: the fields and the
// arguments are bounded, and a check keeps only the hashes it gives. A check
// at frame 0 (never compared, and once blocking every check after it) is
// malformed.
TEST(Demos, BoundsAndMalformedChecksAreRefusedWithTheirReason)
{
    const std::string head = "KVELTRIM-DEMO 1\nargs 33\nseed 1\ntable none\nfields a b\n";
    const std::string body = "c 100 5 0 0:1 1:2\nc 200 9 0 1:3\nend 250 9 0\n";
    std::string error;
    std::optional<kv::Demo> demo = kv::ParseDemo(head + body, error);
    ASSERT_TRUE(demo) << error;
    EXPECT_EQ(demo->checks[1].changed, (std::vector<kv::FieldHash>{{1, 3}}));
    EXPECT_TRUE(demo->end->changed.empty());

    std::string manyFields = "fields";
    for (std::size_t n = 0; n <= kv::MAX_DEMO_FIELDS; ++n)
        manyFields += " f";
    std::string manyArgs = "args";
    for (std::size_t n = 0; n <= kv::MAX_DEMO_ARGS; ++n)
        manyArgs += " 1";
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"fields a b", manyFields, "line 5: more than 4096 fields"},
        {"args 33", manyArgs, "line 2: too many or too long arguments"},
        {"args 33", "args 33 " + std::string(kv::MAX_DEMO_ARG_BYTES + 1, 'x'), "line 2: too many or too long"},
        {"c 100 5", "c 0 5", "line 6: bad check: at frame 0"},
        {"0:1 1:2", "0:1", "line 6: bad check: the first check gives every field"},
        // Reads count to 2^54 - 1 at most: an index, kind and value in 64 bits.
        {"c 100 5", "r 1 18014398509481983p1\nc 100 5", ""},
        {"c 100 5", "r 1 18014398509481984p1\nc 100 5", "line 6: bad read 18014398509481984p1"},
        {"c 100 5", "r 1 18014398509481983p1 1p2\nc 100 5", "line 6: bad read 1p2"},
        // A table taken from HI.TBL is a whole one, in order of the waits.
        {"end", "t 150 40 " + std::string(2 * kv::HS_FILE_SIZE, '0') + "\nend", ""},
        {"end", "t 150 40 " + std::string(2 * kv::HS_FILE_SIZE - 2, '0') + "\nend", "line 8: bad taken table"},
        {"end", "t 150 40 " + std::string(2 * kv::HS_FILE_SIZE - 1, '0') + "x\nend", "line 8: bad taken table"},
        {"end", "t 150 40 " + std::string(2 * kv::HS_FILE_SIZE, '0') + " 1\nend", "line 8: bad taken table"},
        {"end", "t 150 40 " + std::string(2 * kv::HS_FILE_SIZE, '0') + "\nt 160 40 " +
                    std::string(2 * kv::HS_FILE_SIZE, '0') + "\nend", "line 9: taken tables out of order"},
    };
    for (const Case& c : cases) {
        std::string text = head + body;
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::optional<kv::Demo> parsed = kv::ParseDemo(text, error);
        if (c.message.empty()) {
            ASSERT_TRUE(parsed) << error;
            EXPECT_TRUE(parsed->reads.empty() || parsed->reads[0].index == kv::MAX_DEMO_READ_INDEX);
            EXPECT_TRUE(parsed->reads.empty() || parsed->reads[0].value == 1);
            EXPECT_TRUE(parsed->tables.empty() || parsed->tables[0].wait == 40);
            continue;
        }
        EXPECT_FALSE(parsed) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Demos, TheBuildHashesFarFewerFieldsThanADemoMayName)
{
    kvtest::Rig rig;
    EXPECT_LE(kv::HashState(*rig.g).fields.size() * 4, kv::MAX_DEMO_FIELDS);
}

} // namespace

// The memo of the large fields gives the hashes a check without it gives,
// also once the wave-path table changes under it.
TEST(Demos, TheHashMemoGivesTheSameHashesAsHashingAnew)
{
    kvtest::Rig rig;
    kv::NewGameReset(*rig.g);
    kv::StateHashMemo memo;
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        kv::StateHashes anew = kv::HashState(*rig.g);
        kv::StateHashes remembered = kv::HashState(*rig.g, &memo);
        EXPECT_EQ(remembered.hashes, anew.hashes);
        EXPECT_EQ(remembered.state, anew.state);
        return anew.state;
    };
    std::uint64_t first = same("first check");
    EXPECT_EQ(same("nothing changed"), first);
    rig.g->s.paths.wav[7][624][1] ^= 1;
    EXPECT_NE(same("the last point of the wave-path table changed"), first);
    rig.g->s.paths.wav[7][624][1] ^= 1;
    EXPECT_EQ(same("changed back"), first);
}
