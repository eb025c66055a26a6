#include "driver/run.h"

#include <cctype>
#include <memory>

#include "assets/letters.h"
#include "assets/sprites.h"
#include "display/pacing.h"
#include "display/video.h"
#include "driver/ending.h"
#include "driver/frameloop.h"
#include "driver/newgame.h"
#include "driver/statedump.h"
#include "files/say.h"
#include "game/datafiles.h"
#include "screens/messages.h"
#include "screens/title.h"
#include "shared/score.h"
#include "text/text.h"

namespace kv {

void StartArguments(const std::vector<std::string>& args, i16& startLevel, i16& startShots)
{
    if (args.size() > 1) {
        // A level below 1 would start the balls with no strength to lose.
        i16 level = AtoI16(args[1]);
        if (level >= 1 && level < 16)
            startLevel = level;
    }
    if (args.size() > 2 && args[2].rfind("K#", 0) == 0)
        startShots = 7;
}

namespace {

// The play screen at the start of a game: the ship, the labels, score and
// level, and the two reserve-ship icons.
void StartOfPlay(Game& g)
{
    ShipState& ship = g.s.ship;
    BallState& balls = g.s.balls;
    const GameState& s = g.s;
    g.m.clear(0, VRAM_SIZE);
    drawship(g, 0, SHIP_START_X, SHIP_Y);
    balls.ball_hit.fill(8);
    Score(g);
    g.m.gotoxy(12, 25);
    g.m.cprint(s.progress.score);
    g.m.gotoxy(30, 25);
    g.m.cprint(s.progress.level);
    drawbitmap(g, s.sprites.sm_ship.data(), SMSHIP_W, SMSHIP_H, ship.smshipx, SMSHIP_Y);
    ship.smshipx -= SMSHIP_STEP;
    drawbitmap(g, s.sprites.sm_ship.data(), SMSHIP_W, SMSHIP_H, ship.smshipx, SMSHIP_Y);
}

void Quit(Machine& m)
{
    setpalcol(m, 0, 0, 0, 0);
    deinit(m);
    m.flushKeys();
}

} // namespace

void GameCycle(Game& g, const std::function<void()>& titleBegins,
               const std::function<void(const Game&)>& playEnded,
               const std::function<void()>& titleEnds)
{
    for (;;) {
        if (titleBegins)
            titleBegins();
        NewGameReset(g);
        u8 key = TitleSequence(g);
        if (titleEnds)
            titleEnds();
        if (key == 27)
            return;
        StartOfPlay(g);
        FrameLoop(g);
        if (playEnded)
            playEnded(g);
        setpalcol(g.m, 0, 0, 0, 0);
        if (g.s.run.CLEARED)
            Ending(g);
    }
}

int StartRun(Game& g, const std::vector<std::string>& args)
{
    LoadSprites(g);
    ReadGM(g);
    initgr256(g.m);

    g.s.run.MHz = args.empty() ? i16{0} : AtoI16(args[0]);
    if (g.s.run.MHz == 0) {
        deinit(g.m);
        g.m.consoleWrite("Must specify PC-speed measured in MHz as argument.\n"
                         "EX: If you have a 33-MHz 486, type: KVELTRIM 33 <Enter>.\n");
        return EXIT_USAGE;
    }
    if (g.s.run.MHz < 20) {
        deinit(g.m);
        g.m.consoleWrite("Sorry. This game requires a 20MHz machine or faster...\n");
        return EXIT_USAGE;
    }
    StartArguments(args, g.STARTLEVEL, g.STARTSHOTS);
    setspeed(g.s.run.MHz, g.s.run.s1, g.s.run.s2, g.s.run.s3, g.s.run.s4);
    return 0;
}

namespace {

// Start-up, the game cycle and quit; the exit status of the run's own end.
int RunSequence(Machine& m, const RunSettings& settings, HighScore& HSLIST)
{
    auto loaded = std::make_unique<DataFiles>();
    if (!settings.builtInData)
        if (auto error = LoadDataFiles(settings.dataDirs, *loaded)) {
            Say(*error);
            return EXIT_BAD_INPUT;
        }
    const DataFiles& data = settings.builtInData ? *settings.builtInData : *loaded;
    auto game = std::make_unique<Game>(m, HSLIST, data);
    Game& g = *game;
    StateSourceScope dumps(m, [&g] { return StateJson(g); });

    if (int status = StartRun(g, settings.args))
        return status;
    if (settings.gameReady)
        settings.gameReady(g);

    try {
        GameCycle(g, settings.titleBegins, settings.playEnded, settings.titleEnds);
    } catch (const QuitRequest&) {
        // Closed from outside: leave as Esc at the title does.
    }
    Quit(m);
    if (settings.gameEnds)
        settings.gameEnds(g);
    m.runEnds();
    return 0;
}

} // namespace

int GameMain(Machine& m, const RunSettings& settings)
{
    std::unique_ptr<HighScore> HSLIST = settings.tableInMemory ? HighScore::InMemory(settings.tableBytes)
                                                               : std::make_unique<HighScore>(settings.hiscoreFile);
    int status = RunSequence(m, settings, *HSLIST);
    // Every way out writes the table; a table that could not be saved fails
    // a run that would otherwise have ended well.
    if (!HSLIST->Save(HighScore::SaveTry::Last) && status == 0)
        status = EXIT_TABLE_NOT_SAVED;
    return status;
}

} // namespace kv
