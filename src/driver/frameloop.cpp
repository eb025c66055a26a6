#include "driver/frameloop.h"

#include "assets/sprites.h"
#include "balls/balls.h"
#include "balls/pickups.h"
#include "balls/waves.h"
#include "display/pacing.h"
#include "driver/levels.h"
#include "fortress/cannons.h"
#include "fortress/doorwalls.h"
#include "fortress/skulls.h"
#include "player/ship.h"
#include "player/shiploss.h"
#include "screens/hiscoreentry.h"
#include "screens/messages.h"
#include "shared/bombs.h"
#include "shared/explosions.h"
#include "shared/levelend.h"
#include "shared/stars.h"

namespace kv {

namespace {

// Throws away one waiting character, so typing does not pile up during play.
void DrainOneKey(Machine& m)
{
    if (m.kbhit())
        m.getch();
}

// The shot collision test of the current stage; it sets hits when it took the shot.
void ShotCollision(Game& g, int i)
{
    switch (g.s.progress.stage) {
    case Stage::Balls:
        BallShotTest(g, i);
        PickupShotTest(g, i);
        break;
    case Stage::Fortress:
        FortressShotTest(g, i);
        break;
    case Stage::Walls:
        DoorWallShotTest(g, i);
        break;
    case Stage::Waves:
        FormationShotTest(g, i);
        break;
    default:
        break;
    }
}

// The play field step of the current stage.
void PlayField(Game& g)
{
    switch (g.s.progress.stage) {
    case Stage::Balls:
        BallStep(g);
        break;
    case Stage::Fortress:
        FortressStep(g);
        break;
    case Stage::Walls:
        DoorWallStep(g);
        break;
    case Stage::Waves:
        FormationStep(g);
        break;
    default:
        break;
    }
}

// The ship-loss sequence after the explosion: a reserve ship restarts the
// cannons' firing schedule and, on the door-wall level, the walls, before it
// is drawn under READY; the last one ends the game.
void ShipLossStep(Game& g)
{
    RunState& run = g.s.run;
    const GameState& s = g.s;
    switch (ShipExplosionStep(g)) {
    case ShipLoss::Exploding:
        break;
    case ShipLoss::Respawned:
        ScheduleReset(g);
        if (s.progress.stage == Stage::Walls)
            WallReset(g);
        drawship(g, 0, SHIP_START_X, SHIP_Y);
        GetReady(g);
        break;
    case ShipLoss::Lost:
        GameOver(g);
        Update_HighScores(g, s.progress.score);
        run.slutt = true;
        break;
    }
}

} // namespace

void ReadKeyboard(Game& g)
{
    switch (KeyboardStep(g)) {
    case KeyCommand::None:
        break;
    case KeyCommand::Pause:
        GamePaused(g);
        break;
    case KeyCommand::Quit:
        GameOver(g);
        g.s.run.slutt = true;
        break;
    }
}

void RunFrame(Game& g)
{
    ShotState& shots = g.s.shots;
    const GameState& s = g.s;
    g.m.beginFrame();

    ReadKeyboard(g);
    DrainOneKey(g.m);
    if (s.run.slutt)
        return;

    if (!s.ship.SHIP_HIT)
        ShipStep(g);

    if (shots.ant_shots != 0)
        for (int i = 0; i < shots.MAX_SHOTS; ++i) {
            if (shots.shotx[static_cast<std::size_t>(i)] == 0)
                continue;
            ShotCollision(g, i);
            if (!shots.hits)
                ShotStep(g, i);
            shots.hits = false;
        }

    PlayField(g);

    if (s.expl.ant_expl != 0)
        ExplosionStep(g);

    StarStep(g);

    if (s.progress.stage == Stage::Balls || s.progress.stage == Stage::Fortress)
        BombDrop(g);
    if (s.progress.stage < Stage::Walls)
        BombStep(g);

    PickupStep(g);

    if (s.ship.SHIP_HIT) {
        ShipLossStep(g);
    } else {
        if (s.progress.stage == Stage::Balls || s.progress.stage == Stage::Fortress)
            BombHitTest(g);
        else if (s.progress.stage == Stage::Walls || s.progress.stage == Stage::Waves)
            WallHitTest(g);
        if (s.progress.stage == Stage::Balls)
            PickupCatchTest(g);
    }

    if (LevelChangeDue(s))
        LevelChange(g);

    DrainOneKey(g.m);
    FrameWait(g.m, s.run.WAIT);
}

void FrameLoop(Game& g)
{
    while (!g.s.run.slutt)
        RunFrame(g);
}

} // namespace kv
