/*
 * Sets the balls' starting state and paints single balls cell by cell from one 14 by 14 mask. The
 * three draw functions share one painter and differ in the paint and colour band they hand it. The
 * shot test and the ball step have empty bodies, so calling them changes nothing.
 */
#include "ballstages/balls.h"

namespace kv {

void PlaceBalls(Game& g, i16 spacing, i16 maxperiod)
{
    GameState& s = g.s;
    for (int i = 0; i < NUM_BALLS; ++i) {
        s.x[i] = g.m.random(305);
        s.y[i] = static_cast<i16>(10 + i * spacing);
        i16 a = static_cast<i16>(g.m.random(maxperiod) + 1);
        // Odd balls get a positive xp and a negative yp, even balls the reverse; the added 1 turns
        // a draw of 0 into 1.
        s.xp[i] = (i % 2) ? a : static_cast<i16>(-a);
        a = static_cast<i16>(g.m.random(maxperiod) + 1);
        s.yp[i] = (i % 2) ? static_cast<i16>(-a) : a;
        s.cntx[i] = 0;
        s.cnty[i] = 0;
    }
}

namespace {

enum class BallPaint { Colours, White, Black };

// Draws the ball's mask at (x, y): -1 cells are left alone, 0 cells black,
// the others as `paint` says (colour band `col` for Colours).
void DrawBallMask(Game& g, i16 x, i16 y, BallPaint paint, i16 col)
{
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) {
            // The mask lies row by row: row 2, column 3 is cell 31.
            i16 v = g.ball[static_cast<std::size_t>(r * 14 + c)];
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

void _drawball(Game& g, i16 x, i16 y)
{
    DrawBallMask(g, x, y, BallPaint::Black, 0);
}

void BallShotTest(Game&, int)
{
}

void BallStep(Game&)
{
}

} // namespace kv
