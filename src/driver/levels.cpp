#include "driver/levels.h"

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "balls/balls.h"
#include "fortress/skulls.h"
#include "screens/messages.h"
#include "shared/bombs.h"
#include "shared/leveltable.h"
#include "shared/pickupkinds.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// A wave level: the balls wait off screen until the waves launch them.
void EnterBonusLevel(Game& g, const LevelRow& row)
{
    ProgressState& progress = g.s.progress;
    BallState& balls = g.s.balls;
    WaveState& waves = g.s.waves;
    BonusLevel(g);
    if (row.restartsWaves) {
        waves.bonus_hits = 0;
        waves.wcnt2 = 0;
        waves.wbcnt = 0;
        waves.wdela = 0;
    }
    progress.stage = Stage::Waves;
    balls.ball_hit.fill(row.ballHits[0]);
    balls.x.fill(-100);
}

void FortressSetUp(Game& g)
{
    ProgressState& progress = g.s.progress;
    ShipState& ship = g.s.ship;
    const GameState& s = g.s;
    progress.stage = Stage::Fortress;
    ship.MAXX = 264;
    ship.MINX = 34;
    // The ship stands until a steering key goes down again.
    ship.RIGHT = false;
    ship.LEFT = false;
    g.m.clear(0, 56000);

    // The announcement fades in and out with input held off, so keys pressed
    // meanwhile neither steer nor fire afterwards.
    g.m.holdInput(true);
    for (i16 c = 16; c <= 30; ++c)
        SkullMessage(g, c);
    g.m.delay(2500);
    for (i16 c = 30; c >= 16; --c)
        SkullMessage(g, c);
    SkullMessage(g, 0);
    g.m.holdInput(false);

    drawbox(g, ship.shipx, SHIP_Y, SHIP_W, SHIP_H, 0);
    DrawFortressPicture(g);
    for (std::size_t i = 0; i < NUM_SKULLS; ++i)
        drawskull(g, s.fortress.skullposx[i], s.fortress.skullposy);
    ship.shipx = SHIP_START_X;
    drawship(g, 0, SHIP_START_X, SHIP_Y);
}

void DoorWallSetUp(Game& g)
{
    ProgressState& progress = g.s.progress;
    const GameState& s = g.s;
    // Rows 0..177 and 40 pixels of row 178: the fortress and its laser beams go.
    g.m.clear(0, 57000);
    progress.stage = Stage::Walls;
    // The ship keeps the fortress's x and limits.
    drawship(g, 0, s.ship.shipx, SHIP_Y);
}

// A ball level: strength of balls 0..4 and 5..9, and its pickups.
void BallLevelSetUp(Game& g, const LevelRow& row)
{
    ProgressState& progress = g.s.progress;
    BallState& balls = g.s.balls;
    BombState& bombs = g.s.bombs;
    PickupState& pickups = g.s.pickups;
    progress.stage = Stage::Balls;
    if (row.bombPaceRestarts)
        bombs.bomb_delay = 0;
    for (std::size_t i = 0; i < NUM_BALLS; ++i)
        balls.ball_hit[i] = row.ballHits[i < NUM_BALLS / 2 ? 0 : 1];

    i16 lastx = 0;
    for (const PickupDrop& drop : row.drops) {
        const PickupKind& kind = PickupOf(drop.gift);
        i16& x = pickups.*kind.x;
        x = drop.besideLast ? lastx + drop.x : drop.x + g.m.random(drop.xRandom);
        pickups.*kind.y = 10;
        lastx = x;
    }
}

// What entering the level sets up, by its row; level 1 is set up by the
// start of play.
void LevelSetUp(Game& g)
{
    RunState& run = g.s.run;
    const GameState& s = g.s;
    if (s.progress.level < 2 || s.progress.level > LAST_LEVEL)
        return;
    const LevelRow& row = LevelRowOf(s.progress.level);
    if (row.paysBonus)
        AddScore(g.m, g.s.progress, CalcBonus(g, s.waves.bonus_hits));
    switch (row.wait) {
    case LevelWait::Keep:
        break;
    case LevelWait::S2:
        run.WAIT = run.s2;
        break;
    case LevelWait::S3:
        run.WAIT = run.s3;
        break;
    case LevelWait::S4:
        run.WAIT = run.s4;
        break;
    }
    switch (row.stage) {
    case Stage::Balls:
        BallLevelSetUp(g, row);
        break;
    case Stage::Waves:
        EnterBonusLevel(g, row);
        break;
    case Stage::Fortress:
        FortressSetUp(g);
        break;
    case Stage::Walls:
        DoorWallSetUp(g);
        break;
    }
}

} // namespace

void LevelChange(Game& g)
{
    ProgressState& progress = g.s.progress;
    ShotState& shots = g.s.shots;
    BallState& balls = g.s.balls;
    BombState& bombs = g.s.bombs;
    ExplosionState& expl = g.s.expl;
    ++progress.level;
    g.m.gotoxy(30, 25);
    g.m.cprint(progress.level);

    expl.explx.fill(0);
    expl.explcnt.fill(0);

    ClearShots(g);

    // Spaced by the bottom row of the level just finished.
    const LevelRow& row = LevelRowOf(progress.level);
    PlaceBalls(g, progress.bottom / 10, row.maxPeriod);
    ClearBombs(g);

    LevelSetUp(g);

    if (row.pointsRise) {
        progress.kill_score += 10;
        progress.hurt_score += 5;
        progress.bottom += 3;
    }

    progress.end_of_level = false;
    shots.ant_shots = 0;
    bombs.ant_bombs = 0;
    shots.shot_key_enable = true;
    balls.ant_balls_hit = 0;
    bombs.MAX_BOMBS = 10;
}

} // namespace kv
