#include "balls/balls.h"

#include <cstdlib>

#include "assets/spritelayout.h"

#include "shared/explosions.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

void PlaceBalls(Game& g, i16 spacing, i16 maxperiod)
{
    BallState& balls = g.s.balls;
    for (int i = 0; i < NUM_BALLS; ++i) {
        balls.x[i] = g.m.random(305);
        balls.y[i] = 10 + i * spacing;
        i16 a = g.m.random(maxperiod) + 1;
        balls.xp[i] = (i % 2) ? a : -a;
        a = g.m.random(maxperiod) + 1;
        balls.yp[i] = (i % 2) ? -a : a;
        balls.cntx[i] = 0;
        balls.cnty[i] = 0;
    }
}

namespace {

enum class BallPaint { Colours, White, Black };

// Draws the ball's mask at (x, y): -1 cells are left alone, 0 cells black,
// the others as `paint` says (colour band `col` for Colours).
void DrawBallMask(Game& g, i16 x, i16 y, BallPaint paint, i16 col)
{
    for (int r = 0; r < BALL_SIZE; ++r)
        for (int c = 0; c < BALL_SIZE; ++c) {
            i16 v = g.ball[static_cast<std::size_t>(r * BALL_SIZE + c)];
            if (v == -1)
                continue;
            u8 colour = 0;
            if (v != 0 && paint == BallPaint::Colours)
                colour = static_cast<u8>((v & 0xFF) + col + 32);
            else if (v != 0 && paint == BallPaint::White)
                colour = 15;
            g.m.put((y + r) * SCREEN_W + x + c, colour);
        }
}

} // namespace

void drawball(Game& g, i16 x, i16 y, i16 col)
{
    DrawBallMask(g, x, y, BallPaint::Colours, col);
}

void drawhitball(Game& g, i16 x, i16 y)
{
    DrawBallMask(g, x, y, BallPaint::White, 0);
}

void eraseball(Game& g, i16 x, i16 y)
{
    DrawBallMask(g, x, y, BallPaint::Black, 0);
}

std::size_t ShootBall(Game& g, int i)
{
    BallState& balls = g.s.balls;
    const GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    const int sx = s.shots.shotx[slot];
    const int sy = s.shots.shoty[slot];
    std::size_t a = 0;
    while (a < NUM_BALLS &&
           !(balls.x[a] > -50 && SHOT_ON_TARGET_X.has(balls.x[a] - sx) && SHOT_ON_BALL_Y.has(balls.y[a] - sy)))
        ++a;
    if (a == NUM_BALLS)
        return a;
    balls.ball_hit[a] -= 8;
    if (balls.ball_hit[a] == 0) {
        // The dead ball stays on screen until the explosion covers it.
        StartExplosion(g.s.expl, balls.x[a], balls.y[a]);
        balls.x[a] = -100;
    } else {
        drawhitball(g, balls.x[a], balls.y[a]);
    }
    RetireShot(g, i, ShotErase::Block);
    return a;
}

void BallShotTest(Game& g, int i)
{
    BallState& balls = g.s.balls;
    BombState& bombs = g.s.bombs;
    const GameState& s = g.s;
    const std::size_t a = ShootBall(g, i);
    if (a == NUM_BALLS)
        return;
    if (balls.ball_hit[a] == 0) {
        ++balls.ant_balls_hit;
        // Every kill after the third thins out the bombing.
        if (balls.ant_balls_hit > 3)
            --bombs.MAX_BOMBS;
        AddScore(g.m, g.s.progress, s.progress.kill_score);
    } else {
        AddScore(g.m, g.s.progress, s.progress.hurt_score);
    }
}

void BallStep(Game& g)
{
    BallState& balls = g.s.balls;
    const GameState& s = g.s;
    for (std::size_t i = 0; i < NUM_BALLS; ++i) {
        if (balls.x[i] <= -50) {
            // A dead slot draws as much as a live one.
            eraseball(g, 300, 180);
            continue;
        }
        // Drawn where it stood; the move shows in the next frame.
        drawball(g, balls.x[i], balls.y[i], balls.ball_hit[i]);
        ++balls.cnty[i];
        ++balls.cntx[i];
        if (balls.cntx[i] == std::abs(balls.xp[i])) {
            balls.cntx[i] = 0;
            balls.x[i] += balls.xp[i] > 0 ? 1 : -1;
        }
        if (balls.cnty[i] == std::abs(balls.yp[i])) {
            balls.cnty[i] = 0;
            balls.y[i] += balls.yp[i] > 0 ? 1 : -1;
        }
        // The edges are tested every frame, not only after a move.
        if (balls.x[i] > 306) {
            balls.xp[i] = -balls.xp[i];
            --balls.x[i];
        } else if (balls.x[i] < 3) {
            balls.xp[i] = -balls.xp[i];
            ++balls.x[i];
        }
        if (balls.y[i] > s.progress.bottom) {
            balls.yp[i] = -balls.yp[i];
            --balls.y[i];
        } else if (balls.y[i] < 3) {
            balls.yp[i] = -balls.yp[i];
            ++balls.y[i];
        }
    }
}

} // namespace kv
