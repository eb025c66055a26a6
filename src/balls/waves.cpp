#include "balls/waves.h"

#include "balls/balls.h"
#include "shared/levelend.h"
#include "shared/leveltable.h"
#include "shared/score.h"

namespace kv {

namespace {

// Frames between two launches are more than this.
constexpr i16 LAUNCH_DELAY = 36;
constexpr i16 WAVE_KILL_SCORE = 25;

// The bonus level ends once its waves have reached the level's last path
// (the first bonus level flies four, the second the other four).
bool LastWaveFlown(const GameState& s)
{
    return s.waves.wcnt == LevelRowOf(s.progress.level).lastWave || s.waves.wcnt == NUM_WAVES;
}

} // namespace

void FormationShotTest(Game& g, int i)
{
    WaveState& waves = g.s.waves;
    const GameState& s = g.s;
    // A ball only hurt is redrawn in its colours by the formation step at its next point.
    const std::size_t a = ShootBall(g, i);
    if (a == NUM_BALLS || s.balls.ball_hit[a] != 0)
        return;
    // Shot down: it counts as done for the wave and for the bonus.
    ++waves.wcnt2;
    ++waves.bonus_hits;
    waves.bpos[a] = -1;
    AddScore(g.m, g.s.progress, WAVE_KILL_SCORE);
}

void FormationStep(Game& g)
{
    BallState& balls = g.s.balls;
    WaveState& waves = g.s.waves;
    const GameState& s = g.s;
    if (LastWaveFlown(s)) {
        FinishLevel(g.s.progress);
        return;
    }

    // One ball of the wave is launched every 37 frames, into the next slot.
    ++waves.wdela;
    if (waves.wdela > LAUNCH_DELAY && waves.wbcnt < NUM_BALLS) {
        waves.wdela = 0;
        waves.bpos[static_cast<std::size_t>(waves.wbcnt)] = 1;
        ++waves.wbcnt;
    }

    const auto& path = s.paths.wav[static_cast<std::size_t>(waves.wcnt)];
    const i16 end = s.paths.end[static_cast<std::size_t>(waves.wcnt)];
    for (std::size_t i = 0; i < NUM_BALLS; ++i) {
        if (waves.bpos[i] < 0) {
            // Same amount of drawing every frame, however many balls fly.
            eraseball(g, 1, 1);
            continue;
        }
        const auto& point = path[static_cast<std::size_t>(waves.bpos[i])];
        balls.x[i] = point[0];
        balls.y[i] = point[1];
        drawball(g, balls.x[i], balls.y[i], balls.ball_hit[i]);
        ++waves.bpos[i];
        if (waves.bpos[i] == end) {
            // Flown its path: gone, and done for the wave. It keeps its
            // last x and y, out of the shots' reach, until the wave is over.
            eraseball(g, balls.x[i], balls.y[i]);
            waves.bpos[i] = -1;
            ++waves.wcnt2;
        }
    }

    // All ten done: the next wave flies the next path. It does not wait for
    // the explosions of the last kills.
    if (waves.wcnt2 == NUM_BALLS) {
        waves.wcnt2 = 0;
        ++waves.wcnt;
        waves.wbcnt = 0;
        // A level that ends before the last path ends at once; after the
        // last path the next frame's check ends it.
        if (waves.wcnt == LevelRowOf(s.progress.level).lastWave && waves.wcnt < NUM_WAVES)
            FinishLevel(g.s.progress);
        balls.x.fill(-100);
        // Each new wave's balls as strong as the level's row sets them.
        balls.ball_hit.fill(LevelRowOf(s.progress.level).ballHits[0]);
    }
}

} // namespace kv
