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
    return (s.wcnt == 4 && s.progress.level == 6) || s.wcnt == 8;
}

} // namespace

void FormationShotTest(Game& g, int i)
{
    GameState& s = g.s;
    // A ball only hurt is redrawn in its colours by the formation step at its next point.
    const std::size_t a = ShootBall(g, i);
    if (a == NUM_BALLS || s.ball_hit[a] != 0)
        return;
    // Shot down: it counts as done for the wave and for the bonus.
    ++s.wcnt2;
    ++s.bonus_hits;
    s.bpos[a] = -1;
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
    ++s.wdela;
    if (s.wdela > LAUNCH_DELAY && s.wbcnt < NUM_BALLS) {
        s.wdela = 0;
        s.bpos[static_cast<std::size_t>(s.wbcnt)] = 1;
        ++s.wbcnt;
    }

    const auto& path = s.wav[static_cast<std::size_t>(s.wcnt)];
    const i16 end = s.end[static_cast<std::size_t>(s.wcnt)];
    for (std::size_t i = 0; i < NUM_BALLS; ++i) {
        if (s.bpos[i] < 0) {
            // Same amount of drawing every frame, however many balls fly.
            eraseball(g, 1, 1);
            continue;
        }
        const auto& point = path[static_cast<std::size_t>(s.bpos[i])];
        s.x[i] = point[0];
        s.y[i] = point[1];
        drawball(g, s.x[i], s.y[i], s.ball_hit[i]);
        ++s.bpos[i];
        if (s.bpos[i] == end) {
            // Flown its path: gone, and done for the wave. It keeps its
            // last x and y, out of the shots' reach, until the wave is over.
            eraseball(g, s.x[i], s.y[i]);
            s.bpos[i] = -1;
            ++s.wcnt2;
        }
    }

    // All ten done: the next wave flies the next path. It does not wait for
    // the explosions of the last kills.
    if (s.wcnt2 == NUM_BALLS) {
        s.wcnt2 = 0;
        ++s.wcnt;
        s.wbcnt = 0;
        if (s.progress.level == 6 && s.wcnt == 4)
            FinishLevel(g);
        s.x.fill(-100);
        s.ball_hit.fill(WAVE_BALL_HIT);
    }
}

} // namespace kv
