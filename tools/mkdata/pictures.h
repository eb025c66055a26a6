#pragma once
// The three pictures of scenes.dat, drawn by code.
#include <array>

#include "image.h"

namespace mkdata {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;
constexpr int ENDING_W = 131;
constexpr int ENDING_H = 106;

// Where the game works on the fortress picture: it opens the doors by
// blacking their rows, blacks a cannon's box when it is destroyed, moves the
// skulls down their columns and fires the beams below the cannons.
struct Span {
    int x0, x1; // inclusive
};
constexpr int DOOR_TOP = 52;
constexpr int DOOR_BOTTOM = 64;
constexpr std::array<Span, 4> doors = {{{29, 78}, {102, 148}, {170, 218}, {240, 291}}};
constexpr int CANNON_TOP = 65;
constexpr int CANNON_BOTTOM = 81;
constexpr std::array<Span, 3> cannons = {{{82, 99}, {151, 168}, {221, 238}}};
constexpr std::array<Span, 3> pillars = {{{79, 101}, {149, 169}, {219, 239}}};
constexpr std::array<int, 3> beam_x = {90, 159, 229}; // and the column after it
constexpr int BEAM_BOTTOM = 175;
constexpr std::array<int, 4> skull_x = {41, 113, 183, 254};
constexpr int SKULL_W = 25;
constexpr int SKULL_START_Y = 18;
constexpr int WALL_TOP = 17;        // the skulls rise to row 17
constexpr int LEFT_TOWER_END = 28;  // below the cannons only the outer towers
constexpr int RIGHT_TOWER_START = 292;
constexpr int TOWER_FOOT = 140;     // nothing at all from row 150 down

Image title_picture();    // 320 x 200, game palette
Image fortress_picture(); // 320 x 200, game palette; 0 leaves the screen as it is
Image ending_picture();   // 131 x 106, ending palette

} // namespace mkdata
