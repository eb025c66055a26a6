#pragma once
// balls/: the ball levels: bouncing balls, formation waves and their paths,
// the pickups; a stage folder, it stands on shared/ and below.
//
// The bouncing balls: their placement, their three drawings, the ball step
// and the test of a shot against them.

#include "game/game.h"

namespace kv {

// Places all ten balls: rows 10 + i * spacing, random x, random periods of
// 1..maxperiod; even balls start left and down, odd ones right and up.
void PlaceBalls(Game& g, i16 spacing, i16 maxperiod);

// The ball at (x, y) in the colour band `col`: code v shows as v + col + 32.
void drawball(Game& g, i16 x, i16 y, i16 col);
// The ball flashing white after a hit.
void drawhitball(Game& g, i16 x, i16 y);
// Erases the ball drawn at (x, y).
void _drawball(Game& g, i16 x, i16 y);

// Ball a is live and inside the box of a shot at (sx, sy).
bool ShotHitsBall(const GameState& s, std::size_t a, int sx, int sy);

// Shot i against the balls.
void BallShotTest(Game& g, int i);
// Moves, bounces and draws the ten balls.
void BallStep(Game& g);

} // namespace kv
