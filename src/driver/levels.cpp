#include "driver/levels.h"

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "balls/pickupkinds.h"
#include "balls/balls.h"
#include "fortress/skulls.h"
#include "screens/messages.h"
#include "shared/bombs.h"
#include "shared/leveltable.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// A wave level: the balls wait off screen until the waves launch them.
void EnterBonusLevel(Game& g, const LevelRow& row)
{
    GameState& s = g.s;
    BonusLevel(g);
    if (row.restartsWaves) {
        s.waves.bonus_hits = 0;
        s.waves.wcnt2 = 0;
        s.waves.wbcnt = 0;
        s.waves.wdela = 0;
    }
    s.progress.stage = Stage::Waves;
    s.balls.ball_hit.fill(row.ballHits[0]);
    s.balls.x.fill(-100);
}

void FortressSetUp(Game& g)
{
    GameState& s = g.s;
    s.progress.stage = Stage::Fortress;
    s.ship.MAXX = 264;
    s.ship.MINX = 34;
    // The ship stands until a steering key goes down again.
    s.ship.RIGHT = 0;
    s.ship.LEFT = 0;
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

    drawbox(g, s.ship.shipx, SHIP_Y, SHIP_W, SHIP_H, 0);
    DrawFortressPicture(g);
    for (std::size_t i = 0; i < NUM_SKULLS; ++i)
        drawskull(g, s.fortress.skullposx[i], s.fortress.skullposy);
    s.ship.shipx = SHIP_START_X;
    drawship(g, 0, SHIP_START_X, SHIP_Y);
}

void DoorWallSetUp(Game& g)
{
    GameState& s = g.s;
    // Rows 0..177 and 40 pixels of row 178: the fortress and its laser beams go.
    g.m.clear(0, 57000);
    s.progress.stage = Stage::Walls;
    // The ship keeps the fortress's x and limits.
    drawship(g, 0, s.ship.shipx, SHIP_Y);
}

// A ball level: strength of balls 0..4 and 5..9, and its pickups.
void BallLevelSetUp(Game& g, const LevelRow& row)
{
    GameState& s = g.s;
    s.progress.stage = Stage::Balls;
    if (row.bombPaceRestarts)
        s.bombs.bomb_delay = 0;
    for (std::size_t i = 0; i < NUM_BALLS; ++i)
        s.balls.ball_hit[i] = row.ballHits[i < NUM_BALLS / 2 ? 0 : 1];

    i16& shotx = s.pickups.*PickupOf(PickupGift::Shot).x;
    i16& shoty = s.pickups.*PickupOf(PickupGift::Shot).y;
    switch (row.pickups) {
    case LevelPickups::None:
        break;
    case LevelPickups::ExtraShot:
        shotx = 50 + g.m.random(220);
        shoty = 10;
        break;
    case LevelPickups::Both:
        // Side by side, 100 pixels apart.
        shotx = 50 + g.m.random(100);
        shoty = 10;
        s.pickups.*PickupOf(PickupGift::Ship).x = shotx + 100;
        s.pickups.*PickupOf(PickupGift::Ship).y = 10;
        break;
    }
}

// What entering the level sets up, by its row; level 1 is set up by the
// start of play.
void LevelSetUp(Game& g)
{
    GameState& s = g.s;
    if (s.progress.level < 2 || s.progress.level > LAST_LEVEL)
        return;
    const LevelRow& row = LevelRowOf(s.progress.level);
    if (row.paysBonus)
        AddScore(g, CalcBonus(g, s.waves.bonus_hits));
    switch (row.wait) {
    case LevelWait::Keep:
        break;
    case LevelWait::S2:
        s.run.WAIT = s.run.s2;
        break;
    case LevelWait::S3:
        s.run.WAIT = s.run.s3;
        break;
    case LevelWait::S4:
        s.run.WAIT = s.run.s4;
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
    GameState& s = g.s;
    ++s.progress.level;
    g.m.gotoxy(30, 25);
    g.m.cprint(s.progress.level);

    s.expl.explx.fill(0);
    s.expl.explcnt.fill(0);

    ClearShots(g);

    // Spaced by the bottom row of the level just finished.
    const LevelRow& row = LevelRowOf(s.progress.level);
    PlaceBalls(g, s.progress.bottom / 10, row.maxPeriod);
    ClearBombs(g);

    LevelSetUp(g);

    if (row.pointsRise) {
        s.progress.kill_score += 10;
        s.progress.hurt_score += 5;
        s.progress.bottom += 3;
    }

    s.progress.end_of_level = 0;
    s.shots.ant_shots = 0;
    s.bombs.ant_bombs = 0;
    s.shots.shot_key_enable = 1;
    s.balls.ant_balls_hit = 0;
    s.bombs.MAX_BOMBS = 10;
}

} // namespace kv
