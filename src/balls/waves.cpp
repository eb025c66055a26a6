#include "balls/waves.h"

#include "balls/balls.h"
#include "shared/levelend.h"
#include "shared/score.h"

namespace kv {

namespace {

// Frames between two launches are more than this.
constexpr i16 LAUNCH_DELAY = 36;
// Two hits bring a wave ball down.
constexpr i16 WAVE_BALL_HIT = 16;
constexpr i16 WAVE_KILL_SCORE = 25;

// The wave ends the level once level 6 has flown its four paths, or once all
// eight have been flown (level 13).
bool LastWaveFlown(const GameState& s)
{
    return (s.waves.wcnt == 4 && s.progress.level == 6) || s.waves.wcnt == 8;
}

} // namespace

void FormationShotTest(Game& g, int i)
{
    GameState& s = g.s;
    // A ball only hurt is redrawn in its colours by the formation step at its next point.
    const std::size_t a = ShootBall(g, i);
    if (a == NUM_BALLS || s.balls.ball_hit[a] != 0)
        return;
    // Shot down: it counts as done for the wave and for the bonus.
    ++s.waves.wcnt2;
    ++s.waves.bonus_hits;
    s.waves.bpos[a] = -1;
    AddScore(g, WAVE_KILL_SCORE);
}

void FormationStep(Game& g)
{
    GameState& s = g.s;
    if (LastWaveFlown(s)) {
        FinishLevel(g);
        return;
    }

    // One ball of the wave is launched every 37 frames, into the next slot.
    ++s.waves.wdela;
    if (s.waves.wdela > LAUNCH_DELAY && s.waves.wbcnt < NUM_BALLS) {
        s.waves.wdela = 0;
        s.waves.bpos[static_cast<std::size_t>(s.waves.wbcnt)] = 1;
        ++s.waves.wbcnt;
    }

    const auto& path = s.paths.wav[static_cast<std::size_t>(s.waves.wcnt)];
    const i16 end = s.paths.end[static_cast<std::size_t>(s.waves.wcnt)];
    for (std::size_t i = 0; i < NUM_BALLS; ++i) {
        if (s.waves.bpos[i] < 0) {
            // Same amount of drawing every frame, however many balls fly.
            eraseball(g, 1, 1);
            continue;
        }
        const auto& point = path[static_cast<std::size_t>(s.waves.bpos[i])];
        s.balls.x[i] = point[0];
        s.balls.y[i] = point[1];
        drawball(g, s.balls.x[i], s.balls.y[i], s.balls.ball_hit[i]);
        ++s.waves.bpos[i];
        if (s.waves.bpos[i] == end) {
            // Flown its path: gone, and done for the wave. It keeps its
            // last x and y, out of the shots' reach, until the wave is over.
            eraseball(g, s.balls.x[i], s.balls.y[i]);
            s.waves.bpos[i] = -1;
            ++s.waves.wcnt2;
        }
    }

    // All ten done: the next wave flies the next path. It does not wait for
    // the explosions of the last kills.
    if (s.waves.wcnt2 == NUM_BALLS) {
        s.waves.wcnt2 = 0;
        ++s.waves.wcnt;
        s.waves.wbcnt = 0;
        if (s.progress.level == 6 && s.waves.wcnt == 4)
            FinishLevel(g);
        s.balls.x.fill(-100);
        s.balls.ball_hit.fill(WAVE_BALL_HIT);
    }
}

} // namespace kv
