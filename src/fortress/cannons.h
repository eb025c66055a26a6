#pragma once
// The fortress's three cannons and their laser schedule.

#include <array>

#include "game/game.h"

namespace kv {

// Where cannon n (index n - 1) stands and what it covers; the ranges are the
// open intervals the game compares against (lo < value < hi).
struct Cannon {
    i16 left, right;          // its area on rows 65..81, blacked out when destroyed
    i16 beam;                 // first of its two beam columns
    i16 shotlo, shothi;       // shotx that hits it at row 81
    i16 pillarlo, pillarhi;   // shotx stopped at row 65 once it is destroyed
    i16 shiplo, shiphi;       // shipx its lit beam hits
    i16 explx;                // its explosion, at row 67
};

constexpr std::array<Cannon, 3> CANNONS = {{
    {82, 99, 90, 63, 96, 58, 101, 68, 93, 84},
    {151, 168, 159, 132, 166, 127, 171, 137, 162, 153},
    {221, 238, 229, 202, 235, 197, 240, 207, 232, 223},
}};

// Shot i at row 81 against the standing cannons.
void CannonShotTest(Game& g, int i);
// Blacks out the cannon destroyed in this frame and scores it.
void CannonDestruction(Game& g);
// Steps the schedule every 200 frames and erases the beams that stop.
void LaserSchedule(Game& g);
// Draws the beams of the current schedule row and tests them on the ship.
void LaserBeams(Game& g);
// After a lost ship: the schedule starts again at its empty last row.
void ScheduleReset(Game& g);

} // namespace kv
