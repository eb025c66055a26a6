#include "driver/levels.h"

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "balls/balls.h"
#include "fortress/skulls.h"
#include "screens/messages.h"
#include "shared/bombs.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// Hit points of balls 0..4 and of balls 5..9.
void SetBallHits(GameState& s, i16 first, i16 second)
{
    for (std::size_t i = 0; i < NUM_BALLS; ++i)
        s.balls.ball_hit[i] = i < 5 ? first : second;
}

// The extra-shot pickup starts falling from the top.
void ExtraShot(Game& g)
{
    g.s.pickups.extr_shotx = 50 + g.m.random(220);
    g.s.pickups.extr_shoty = 10;
}

// A wave level: the balls wait off screen until the waves launch them.
void EnterBonusLevel(Game& g)
{
    GameState& s = g.s;
    s.progress.stage = Stage::Waves;
    s.balls.ball_hit.fill(16);
    s.balls.x.fill(-100);
}

// The bonus of the wave level just played is counted up and paid.
void PayBonus(Game& g)
{
    AddScore(g, CalcBonus(g, g.s.waves.bonus_hits));
}

void FortressSetUp(Game& g)
{
    GameState& s = g.s;
    s.run.WAIT = s.run.s3;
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
    s.run.WAIT = s.run.s4;
    // Rows 0..177 and 40 pixels of row 178: the fortress and its laser beams go.
    g.m.clear(0, 57000);
    s.progress.stage = Stage::Walls;
    // The ship keeps the fortress's x and limits.
    drawship(g, 0, s.ship.shipx, SHIP_Y);
}

// What entering each level sets up; levels 1 and above 16 have none.
void LevelSetUp(Game& g)
{
    GameState& s = g.s;
    switch (s.progress.level) {
    case 2:
        SetBallHits(s, 8, 16);
        ExtraShot(g);
        break;
    case 3:
        SetBallHits(s, 16, 16);
        break;
    case 4:
        SetBallHits(s, 16, 24);
        ExtraShot(g);
        break;
    case 5:
        SetBallHits(s, 24, 24);
        break;
    case 6:
        BonusLevel(g);
        EnterBonusLevel(g);
        break;
    case 7:
        PayBonus(g);
        s.progress.stage = Stage::Balls;
        s.run.WAIT = s.run.s2;
        SetBallHits(s, 24, 32);
        ExtraShot(g);
        break;
    case 8:
        SetBallHits(s, 32, 32);
        break;
    case 9:
        SetBallHits(s, 32, 40);
        // Both pickups fall side by side, 100 pixels apart.
        s.pickups.extr_shotx = 50 + g.m.random(100);
        s.pickups.extr_shoty = 10;
        s.pickups.extr_shipx = s.pickups.extr_shotx + 100;
        s.pickups.extr_shipy = 10;
        break;
    case 10:
        SetBallHits(s, 40, 40);
        break;
    case 11:
        SetBallHits(s, 40, 48);
        ExtraShot(g);
        break;
    case 12:
        SetBallHits(s, 48, 48);
        break;
    case 13:
        BonusLevel(g);
        s.waves.bonus_hits = 0;
        s.waves.wcnt2 = 0;
        s.waves.wbcnt = 0;
        s.waves.wdela = 0;
        EnterBonusLevel(g);
        break;
    case 14:
        s.progress.stage = Stage::Balls;
        PayBonus(g);
        ExtraShot(g);
        s.bombs.bomb_delay = 0;
        SetBallHits(s, 56, 56);
        break;
    case 15:
        FortressSetUp(g);
        break;
    case 16:
        DoorWallSetUp(g);
        break;
    default:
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
    PlaceBalls(g, s.progress.bottom / 10, s.progress.level > 8 ? i16{2} : i16{3});
    ClearBombs(g);

    LevelSetUp(g);

    if (s.progress.level < 12) {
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
