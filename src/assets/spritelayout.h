#pragma once
// The sprites' sizes, where play puts them, and where each lies in the sprite
// file data\sprites.dat (in the file's order). The loader, the stages, the
// data builder and the tests all take them from here.

#include <cstddef>

#include "game/datafiles.h"

namespace kv {

// Sizes in pixels; the skull and the ball are 16-bit codes, the rest bytes.
constexpr int EXPL_W = 16, EXPL_H = 16;
constexpr int EXPL_FRAMES_IN_FILE = 11;  // the black twelfth frame is the game's own
constexpr int SHIP_W = 23, SHIP_H = 22;
constexpr int SHIP_FRAMES = 2;           // flying, recoil
constexpr int SHOT_W = 21, SHOT_H = 3;
constexpr int BOMB_W = 3, BOMB_H = 6;
constexpr int XSHIP_SIZE = 8;            // the extra-ship pickup, square
constexpr int XSHOT_SIZE = 10;           // the extra-shot pickup, square
constexpr int SKULL_W = 25, SKULL_H = 26;
constexpr int BALL_SIZE = 14;            // square
constexpr int SMSHIP_W = 9, SMSHIP_H = 8; // a reserve-ship icon

// Where play puts them.
constexpr int SHIP_Y = 150;              // the ship's top row
constexpr int SHIP_START_X = 149;        // its left edge at a level's start and after a respawn
constexpr int SMSHIP_Y = 192;            // the row of the reserve-ship icons
constexpr int SMSHIP_STEP = 12;          // from one icon to the next

// Hit boxes: the offsets, from one corner to the other's, at which two
// pictures meet. A hit counts when the offset lies in [from, to).
struct Reach {
    int from, to;
    constexpr bool has(int offset) const { return from <= offset && offset < to; }
};
// A bomb's middle column over one of the ship's (bomb x - ship x), in the
// ship's rows (bomb y - SHIP_Y).
constexpr Reach BOMB_ON_SHIP_X = {-(BOMB_W / 2), SHIP_W - BOMB_W / 2};
constexpr Reach BOMB_ON_SHIP_Y = {0, SHIP_H};
// A falling pickup's left edge over the ship but for its last column
// (pickup x - ship x).
constexpr Reach PICKUP_ON_SHIP_X = {0, SHIP_W - 1};
// A shot takes a ball or a pickup whose left edge lies from 10 left of the
// shot's to 18 right of it (target x - shot x); a ball in its picture's rows
// below the shot's top (ball y - shot y); a pickup whose top is less than 10
// above the shot's (shot y - pickup y).
constexpr Reach SHOT_ON_TARGET_X = {-10, SHOT_W - 2};
constexpr Reach SHOT_ON_BALL_Y = {0, BALL_SIZE};
constexpr Reach SHOT_ON_PICKUP_Y = {0, 10};
// A shot takes a skull whose left edge lies from 20 left of the shot's to
// 19 right of it (skull x - shot x).
constexpr Reach SHOT_ON_SKULL_X = {-(SKULL_W - 5), SHOT_W - 1};
// A shot or the ship passes a door wall's gap when it fits between its edges.
constexpr int SHOT_IN_GAP_W = SHOT_W - 2; // from its left edge to its right prong's column but one

// Byte offsets in sprites.dat.
constexpr std::size_t EXPL_AT = 0;
constexpr std::size_t SHIP_AT = EXPL_AT + EXPL_FRAMES_IN_FILE * EXPL_W * EXPL_H;
constexpr std::size_t SHOT_AT = SHIP_AT + SHIP_FRAMES * SHIP_W * SHIP_H;
constexpr std::size_t BOMB_AT = SHOT_AT + SHOT_W * SHOT_H;
constexpr std::size_t XSHIP_AT = BOMB_AT + BOMB_W * BOMB_H;
constexpr std::size_t XSHOT_AT = XSHIP_AT + XSHIP_SIZE * XSHIP_SIZE;
constexpr std::size_t SKULL_AT = XSHOT_AT + XSHOT_SIZE * XSHOT_SIZE;
constexpr std::size_t BALL_AT = SKULL_AT + 2 * SKULL_W * SKULL_H;
constexpr std::size_t SMSHIP_AT = BALL_AT + 2 * BALL_SIZE * BALL_SIZE;
static_assert(SMSHIP_AT + SMSHIP_W * SMSHIP_H == SPRITES_SIZE, "the reserve icon ends the sprite file");

} // namespace kv
