#pragma once
// The one record that holds all state of a game. Every step function of the
// game reads and writes its fields directly; the new-game reset gives each
// its start value before every title sequence.

#include <array>
#include <cstdint>

namespace kv {

using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using u8 = std::uint8_t;

constexpr int NUM_BALLS = 10;
constexpr int NUM_SHOTS = 7;
constexpr int NUM_BOMBS = 10;
constexpr int NUM_EXPL = 7;
constexpr int NUM_WAVES = 8;
constexpr int WAVE_POINTS = 625;
constexpr int NUM_SKULLS = 4;
constexpr int NUM_STARS = 20;

struct GameState {
    // Set once at start-up, never reset.
    i16 MHz = 0;
    i16 s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    std::array<std::array<u8, 12>, 256> explmaps{}; // [row*16 + column][frame]
    std::array<std::array<u8, 2>, 529> ship{};      // [row*23 + column][frame]
    std::array<u8, 63> shot{};
    std::array<u8, 18> bomb_bmp{};
    std::array<u8, 64> extr_ship{};
    std::array<u8, 100> extr_shot{};
    std::array<u8, 72> sm_ship{};

    // Run control.
    i16 WAIT = 0;
    i16 slutt = 0;
    i16 CLEARED = 0;
    i8 key = 1;
    i16 page = 1;

    // Level and score.
    i16 level = 1;
    i16 stage = 1;
    i16 end_of_level = 0;
    i32 score = 0;
    i16 kill_score = 15;
    i16 hurt_score = 5;
    i16 bottom = 96;

    // Player ship and shots.
    i16 shipx = 149;
    i16 MINX = 20, MAXX = 279;
    i16 LEFT = 0, RIGHT = 0;
    i16 shot_key_enable = 1;
    i16 rekyl = 0, rek_cnt = 0;
    i16 ship_pos_endret = 0;
    i16 MAX_SHOTS = 3;
    i16 ant_shots = 0;
    std::array<i16, NUM_SHOTS> shotx{}, shoty{};
    i16 hits = 0;
    i16 SHIP_HIT = 0;
    i16 SHIPS = 3;
    i16 ship_expl_delay = 0, ship_expl_cnt = 0;
    i16 smshipx = 310;

    // Bouncing balls.
    std::array<i16, NUM_BALLS> x{}, y{}, xp{}, yp{}, cntx{}, cnty{};
    std::array<i16, NUM_BALLS> ball_hit{};
    i16 ant_balls_hit = 0;

    // Bombs.
    std::array<i16, NUM_BOMBS> bombs{}, bombx{}, bomby{};
    i16 ant_bombs = 0;
    i16 MAX_BOMBS = 10;
    i16 bomb_delay = 0;
    i16 ship_to_bomb = 0;

    // Explosions.
    std::array<i16, NUM_EXPL> explx{}, exply{}, explbmp{}, explcnt{};
    i16 ant_expl = 0;

    // Extra-ship and extra-shot pickups.
    i16 extr_shipx = 0, extr_shotx = 0;
    i16 extr_shipy = 0, extr_shoty = 0;
    i16 extr_ship_cnt = 0, extr_shot_cnt = 0;

    // Starfield.
    i16 starspeed = 0;

    // Formation waves and bonus levels.
    std::array<std::array<std::array<i16, 2>, WAVE_POINTS>, NUM_WAVES> wav{};
    std::array<i16, NUM_WAVES> end{};
    std::array<i16, NUM_BALLS> bpos{};
    float des = 0.0f;
    i16 wcnt = 0, wcnt2 = 0, wbcnt = 0, wdela = 0;
    i16 bonus_hits = 0;

    // Skull fortress, cannons and lasers.
    i16 ant_skulls = 4;
    std::array<i16, NUM_SKULLS> skullposx{};
    i16 skullposy = 18;
    std::array<i16, NUM_SKULLS> skull_life{};
    i16 skull_yadd = 1;
    i16 skull_cnt = 0;
    i16 stage2cnt = 1;
    i16 open_doors = 0, doors_cnt = 0;
    i16 doors_yp = 52;
    i16 cannon_hit = 0, cannon_count = 0;
    i16 cannonp = 13;
    std::array<i8, 3> lazer{};
    i8 lc = 10;
    std::array<i8, 3> old_cannons{};
    std::array<std::array<i8, 3>, 14> lfire{};

    // Door walls.
    std::array<std::array<i16, 2>, 27> hxdoor{};
    i16 hyp1 = 2, hyp2 = 2;
    i16 cntx1 = 0, cntx2 = 1;
    i16 x1start = 3, x2start = 3;
    i16 x1slutt = 316, x2slutt = 316;
    i16 del = 85;
};

// Start contents of the laser schedule: row r holds which cannons fire.
constexpr std::array<std::array<i8, 3>, 14> LFIRE_START = {{
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0},
    {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0},
}};

// Start contents of the door-wall gap table: each row the gap's left and right edge.
constexpr std::array<std::array<i16, 2>, 27> HXDOOR_START = {{
    {40, 280}, {80, 240}, {120, 200}, {150, 190}, {220, 260}, {260, 300}, {190, 230},
    {260, 300}, {190, 230}, {120, 160}, {50, 90}, {60, 100}, {130, 170}, {60, 100},
    {130, 170}, {200, 240}, {135, 175}, {205, 245}, {260, 300}, {190, 230}, {110, 160},
    {135, 185}, {100, 210}, {65, 245}, {30, 280}, {30, 280}, {30, 280},
}};

constexpr std::array<i16, NUM_WAVES> END_START = {623, 384, 623, 384, 259, 469, 259, 469};
constexpr std::array<i16, NUM_SKULLS> SKULLPOSX_START = {41, 113, 183, 254};

} // namespace kv
