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
void eraseball(Game& g, i16 x, i16 y);

// Shot i against the balls: the first live one in slot order inside the
// shot's box, no other, loses 8 of its strength; killed, it bursts and is
// parked off screen, else it flashes white; the shot is retired. Returns the
// ball's slot for the stage to count and score, NUM_BALLS when none was hit.
std::size_t ShootBall(Game& g, int i);

// Shot i against the balls.
void BallShotTest(Game& g, int i);
// Moves, bounces and draws the ten balls.
void BallStep(Game& g);

} // namespace kv
