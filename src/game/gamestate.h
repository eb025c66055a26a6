#pragma once
// The one record that holds all state of a game. Every step function of the
// game reads and writes its fields directly. The initialisers below are the
// start values: the new-game reset puts them back before every title
// sequence (but for the few fields it says it keeps).

#include <array>
#include <cstdint>

namespace kv {

using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using u8 = std::uint8_t;

// The four kinds of play field, the values of `stage`; a level plays on one.
enum Stage : i16 {
    STAGE_BALLS = 1,    // bouncing balls
    STAGE_FORTRESS = 2, // the skull fortress, its cannons and lasers
    STAGE_WALLS = 3,    // the door walls
    STAGE_WAVES = 4,    // balls in formation on the bonus levels
};

constexpr int NUM_BALLS = 10;
constexpr int NUM_SHOTS = 7;
constexpr int NUM_BOMBS = 10;
constexpr int NUM_EXPL = 7;
constexpr int NUM_WAVES = 8;
constexpr int WAVE_POINTS = 625;
constexpr int NUM_SKULLS = 4;
constexpr int NUM_STARS = 20;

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
    i16 stage = STAGE_BALLS;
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
    std::array<i16, NUM_WAVES> end = END_START;
    std::array<i16, NUM_BALLS> bpos = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // -1: not on a path
    float des = 0.0f;
    i16 wcnt = 0, wcnt2 = 0, wbcnt = 0, wdela = 0;
    i16 bonus_hits = 0;

    // Skull fortress, cannons and lasers.
    i16 ant_skulls = 4;
    std::array<i16, NUM_SKULLS> skullposx = SKULLPOSX_START;
    i16 skullposy = 18;
    std::array<i16, NUM_SKULLS> skull_life = {40, 40, 40, 40};
    i16 skull_yadd = 1;
    i16 skull_cnt = 0;
    i16 stage2cnt = 1;
    i16 open_doors = 0, doors_cnt = 0;
    i16 doors_yp = 52;
    i16 cannon_hit = 0, cannon_count = 0;
    i16 cannonp = 13;
    std::array<i8, 3> lazer = {14, 14, 14};
    i8 lc = 10;
    std::array<i8, 3> old_cannons{};
    std::array<std::array<i8, 3>, 14> lfire = LFIRE_START;

    // Door walls.
    std::array<std::array<i16, 2>, 27> hxdoor = HXDOOR_START;
    i16 hyp1 = 2, hyp2 = 2;
    i16 cntx1 = 0, cntx2 = 1;
    i16 x1start = 3, x2start = 3;
    i16 x1slutt = 316, x2slutt = 316;
    i16 del = 85;
};

// Whether the state dump shows a field: the sprite banks are pictures read
// from the sprite file, not state of play, and stay out of it.
enum class Dumped { No, Yes };

// Calls f(name, field, dumped) for every field of the record, in the order
// of the record. The state dump and the tests walk the record through this
// one list, so a field added above must be added here, in its place.
template <class State, class F>
void ForEachField(State& s, F&& f)
{
    f("MHz", s.MHz, Dumped::Yes);
    f("s1", s.s1, Dumped::Yes);
    f("s2", s.s2, Dumped::Yes);
    f("s3", s.s3, Dumped::Yes);
    f("s4", s.s4, Dumped::Yes);
    f("explmaps", s.explmaps, Dumped::No);
    f("ship", s.ship, Dumped::No);
    f("shot", s.shot, Dumped::No);
    f("bomb_bmp", s.bomb_bmp, Dumped::No);
    f("extr_ship", s.extr_ship, Dumped::No);
    f("extr_shot", s.extr_shot, Dumped::No);
    f("sm_ship", s.sm_ship, Dumped::No);
    f("WAIT", s.WAIT, Dumped::Yes);
    f("slutt", s.slutt, Dumped::Yes);
    f("CLEARED", s.CLEARED, Dumped::Yes);
    f("key", s.key, Dumped::Yes);
    f("page", s.page, Dumped::Yes);
    f("level", s.level, Dumped::Yes);
    f("stage", s.stage, Dumped::Yes);
    f("end_of_level", s.end_of_level, Dumped::Yes);
    f("score", s.score, Dumped::Yes);
    f("kill_score", s.kill_score, Dumped::Yes);
    f("hurt_score", s.hurt_score, Dumped::Yes);
    f("bottom", s.bottom, Dumped::Yes);
    f("shipx", s.shipx, Dumped::Yes);
    f("MINX", s.MINX, Dumped::Yes);
    f("MAXX", s.MAXX, Dumped::Yes);
    f("LEFT", s.LEFT, Dumped::Yes);
    f("RIGHT", s.RIGHT, Dumped::Yes);
    f("shot_key_enable", s.shot_key_enable, Dumped::Yes);
    f("rekyl", s.rekyl, Dumped::Yes);
    f("rek_cnt", s.rek_cnt, Dumped::Yes);
    f("ship_pos_endret", s.ship_pos_endret, Dumped::Yes);
    f("MAX_SHOTS", s.MAX_SHOTS, Dumped::Yes);
    f("ant_shots", s.ant_shots, Dumped::Yes);
    f("shotx", s.shotx, Dumped::Yes);
    f("shoty", s.shoty, Dumped::Yes);
    f("hits", s.hits, Dumped::Yes);
    f("SHIP_HIT", s.SHIP_HIT, Dumped::Yes);
    f("SHIPS", s.SHIPS, Dumped::Yes);
    f("ship_expl_delay", s.ship_expl_delay, Dumped::Yes);
    f("ship_expl_cnt", s.ship_expl_cnt, Dumped::Yes);
    f("smshipx", s.smshipx, Dumped::Yes);
    f("x", s.x, Dumped::Yes);
    f("y", s.y, Dumped::Yes);
    f("xp", s.xp, Dumped::Yes);
    f("yp", s.yp, Dumped::Yes);
    f("cntx", s.cntx, Dumped::Yes);
    f("cnty", s.cnty, Dumped::Yes);
    f("ball_hit", s.ball_hit, Dumped::Yes);
    f("ant_balls_hit", s.ant_balls_hit, Dumped::Yes);
    f("bombs", s.bombs, Dumped::Yes);
    f("bombx", s.bombx, Dumped::Yes);
    f("bomby", s.bomby, Dumped::Yes);
    f("ant_bombs", s.ant_bombs, Dumped::Yes);
    f("MAX_BOMBS", s.MAX_BOMBS, Dumped::Yes);
    f("bomb_delay", s.bomb_delay, Dumped::Yes);
    f("ship_to_bomb", s.ship_to_bomb, Dumped::Yes);
    f("explx", s.explx, Dumped::Yes);
    f("exply", s.exply, Dumped::Yes);
    f("explbmp", s.explbmp, Dumped::Yes);
    f("explcnt", s.explcnt, Dumped::Yes);
    f("ant_expl", s.ant_expl, Dumped::Yes);
    f("extr_shipx", s.extr_shipx, Dumped::Yes);
    f("extr_shotx", s.extr_shotx, Dumped::Yes);
    f("extr_shipy", s.extr_shipy, Dumped::Yes);
    f("extr_shoty", s.extr_shoty, Dumped::Yes);
    f("extr_ship_cnt", s.extr_ship_cnt, Dumped::Yes);
    f("extr_shot_cnt", s.extr_shot_cnt, Dumped::Yes);
    f("starspeed", s.starspeed, Dumped::Yes);
    f("wav", s.wav, Dumped::Yes);
    f("end", s.end, Dumped::Yes);
    f("bpos", s.bpos, Dumped::Yes);
    f("des", s.des, Dumped::Yes);
    f("wcnt", s.wcnt, Dumped::Yes);
    f("wcnt2", s.wcnt2, Dumped::Yes);
    f("wbcnt", s.wbcnt, Dumped::Yes);
    f("wdela", s.wdela, Dumped::Yes);
    f("bonus_hits", s.bonus_hits, Dumped::Yes);
    f("ant_skulls", s.ant_skulls, Dumped::Yes);
    f("skullposx", s.skullposx, Dumped::Yes);
    f("skullposy", s.skullposy, Dumped::Yes);
    f("skull_life", s.skull_life, Dumped::Yes);
    f("skull_yadd", s.skull_yadd, Dumped::Yes);
    f("skull_cnt", s.skull_cnt, Dumped::Yes);
    f("stage2cnt", s.stage2cnt, Dumped::Yes);
    f("open_doors", s.open_doors, Dumped::Yes);
    f("doors_cnt", s.doors_cnt, Dumped::Yes);
    f("doors_yp", s.doors_yp, Dumped::Yes);
    f("cannon_hit", s.cannon_hit, Dumped::Yes);
    f("cannon_count", s.cannon_count, Dumped::Yes);
    f("cannonp", s.cannonp, Dumped::Yes);
    f("lazer", s.lazer, Dumped::Yes);
    f("lc", s.lc, Dumped::Yes);
    f("old_cannons", s.old_cannons, Dumped::Yes);
    f("lfire", s.lfire, Dumped::Yes);
    f("hxdoor", s.hxdoor, Dumped::Yes);
    f("hyp1", s.hyp1, Dumped::Yes);
    f("hyp2", s.hyp2, Dumped::Yes);
    f("cntx1", s.cntx1, Dumped::Yes);
    f("cntx2", s.cntx2, Dumped::Yes);
    f("x1start", s.x1start, Dumped::Yes);
    f("x2start", s.x2start, Dumped::Yes);
    f("x1slutt", s.x1slutt, Dumped::Yes);
    f("x2slutt", s.x2slutt, Dumped::Yes);
    f("del", s.del, Dumped::Yes);
}

} // namespace kv
