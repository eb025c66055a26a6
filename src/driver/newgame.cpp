#include "driver/newgame.h"

#include "balls/balls.h"
#include "balls/wavepaths.h"
#include "shared/stars.h"

namespace kv {

void NewGameReset(Game& g)
{
    GameState& s = g.s;
    GameState fresh;

    // Set once at start-up: the speed values and the sprite banks.
    fresh.run.MHz = s.run.MHz;
    fresh.run.s1 = s.run.s1;
    fresh.run.s2 = s.run.s2;
    fresh.run.s3 = s.run.s3;
    fresh.run.s4 = s.run.s4;
    fresh.sprites = s.sprites;
    // Left as the last game left them: each is set before it is next used
    // (the balls' strength at the start of play, a bomb's or an explosion's
    // place when it starts, the lit cannons when the schedule moves on).
    fresh.balls.ball_hit = s.balls.ball_hit;
    fresh.bombs.bombx = s.bombs.bombx;
    fresh.bombs.bomby = s.bombs.bomby;
    fresh.expl.exply = s.expl.exply;
    fresh.expl.explbmp = s.expl.explbmp;
    fresh.fortress.old_cannons = s.fortress.old_cannons;

    s = fresh;
    s.progress.level = g.STARTLEVEL;
    s.shots.MAX_SHOTS = g.STARTSHOTS;
    s.run.WAIT = s.run.s1;

    PlaceStars(g);
    PlaceBalls(g, 7, 3);
    BuildWavePaths(s);
}

} // namespace kv
