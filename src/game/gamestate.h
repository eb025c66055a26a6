#pragma once
// The one record that holds all state of a game, in sections by the part of
// play they belong to. A step function binds the sections it writes by name
// (ShipState& ship = g.s.ship) and reads the rest through a const record;
// the rules one stage borrows from shared/ (a ship hit, points, a level's
// end, an explosion) take the one section they write as their argument. The initialisers below are the
// start values: the new-game reset puts them back before every title
// sequence (but for the few fields it says it keeps). A glossary of the
// names stands above the record.

#include <array>
#include <cstdint>

namespace kv {

using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using u8 = std::uint8_t;

// The four kinds of play field, the values of `stage`, in the design's
// numbers; a level plays on one.
enum class Stage : i16 {
    Balls = 1,    // bouncing balls
    Fortress = 2, // the skull fortress, its cannons and lasers
    Walls = 3,    // the door walls
    Waves = 4,    // balls in formation on the bonus levels
};

// A flag of the record: held as the design's 16-bit 0 or 1, so the record
// keeps its bytes, and read and set as a bool.
class Flag {
public:
    constexpr Flag(bool on = false) : value(on ? 1 : 0) {}
    constexpr operator bool() const { return value != 0; }
    // The 16 bits as the record holds them.
    constexpr i16 raw() const { return value; }

private:
    i16 value;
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

// Run control (driver/): the speed the command line gave, the frame wait,
// the end of the frame loop. The keyboard step reads `key`, the title turns
// `page`, and the last wall's end sets slutt and CLEARED (shared/levelend).
struct RunState {
    i16 MHz = 0;                        // the speed given on the command line, MHz; set once at start-up
    i16 s1 = 0, s2 = 0, s3 = 0, s4 = 0; // frame waits of that speed, ms; set once at start-up
    i16 WAIT = 0;    // the wait at the end of every frame, ms (s1..s4 by level)
    Flag slutt = false;   // the frame loop ends after this frame
    Flag CLEARED = false; // the game was won; the ending follows
    i8 key = 1;      // the keyboard event byte read this frame (make, or make + 128)
    i16 page = 1;    // the title's next page: 1 the picture, 2 the high scores
};

// Level and score (driver/). The stages add points through shared/score and
// flag a won level through shared/levelend.
struct ProgressState {
    i32 score = 0;                 // points
    i16 level = 1;                 // the level played, 1..16
    Stage stage = Stage::Balls;    // the kind of play field
    Flag end_of_level = false;     // the level is won; the level change is due
    i16 kill_score = 15;           // points for killing a ball
    i16 hurt_score = 5;            // points for hitting one that lives on
    i16 bottom = 96;               // the row below which a ball turns back up
};

// The pictures of the sprite file (assets/): read once at start-up, never
// reset, and kept out of the state dump.
struct SpriteBanks {
    std::array<std::array<u8, 12>, 256> explmaps{}; // explosion pictures, [row*16 + column][frame]
    std::array<std::array<u8, 2>, 529> ship{};      // the ship, [row*23 + column][frame]: flying, recoil
    std::array<u8, 63> shot{};                      // a shot, 21 x 3 colours
    std::array<u8, 18> bomb_bmp{};                  // a bomb, 3 x 6 colours
    std::array<u8, 64> extr_ship{};                 // the extra-ship pickup, 8 x 8
    std::array<u8, 100> extr_shot{};                // the extra-shot pickup, 10 x 10
    std::array<u8, 72> sm_ship{};                   // a reserve-ship icon, 9 x 8
};

// The player's ship (player/): where it is, how it steers, its recoil, and
// the ships left with the explosion that loses one. A hazard only raises
// SHIP_HIT and lowers SHIPS (shared/shiphit), a caught extra ship adds one
// (balls/pickups); player/shiploss carries out the rest.
struct ShipState {
    i16 shipx = 149;               // the ship's left edge, x
    i16 MINX = 20, MAXX = 279;     // the limits of shipx
    Flag LEFT = false, RIGHT = false; // steering that way
    Flag rekyl = false;            // a shot was fired, draw the recoil
    i16 rek_cnt = 0;               // frames the recoil has left
    Flag ship_pos_endret = false;  // the ship moved this frame, draw it again
    Flag SHIP_HIT = false;         // the ship is exploding
    i16 SHIPS = 3;                 // ships left, the one in play included
    i16 ship_expl_delay = 0, ship_expl_cnt = 0; // frames since the last explosion picture; the next picture, 0..11
    i16 smshipx = 310;             // x of the leftmost reserve-ship icon
};

// The player's shots (player/ fires and moves them). The stage a shot hits
// retires it through shared/shots; a caught extra shot raises MAX_SHOTS.
struct ShotState {
    Flag shot_key_enable = true;   // the fire key was let go since the last shot
    i16 MAX_SHOTS = 3;             // shots allowed in flight, up to 7
    i16 ant_shots = 0;             // shots in flight
    std::array<i16, NUM_SHOTS> shotx{}, shoty{}; // each shot's top-left corner; shotx 0: slot free
    Flag hits = false;             // the shot being tested was dealt with, do not move it
};

// The ten ball slots (balls/): the bouncing balls, the wave balls (their
// place set by the formation step) and the droppers of the bombs.
struct BallState {
    std::array<i16, NUM_BALLS> x{}, y{};        // each ball's top-left corner; x -100: dead, parked
    std::array<i16, NUM_BALLS> xp{}, yp{};      // frames per pixel of sideways and up-down move, the sign its way
    std::array<i16, NUM_BALLS> cntx{}, cnty{};  // frames since the last sideways and up-down move
    std::array<i16, NUM_BALLS> ball_hit{};      // strength, 8 a hit (0 dead); also its colour band
    i16 ant_balls_hit = 0;                      // balls killed in this level
};

// The extra-ship and extra-shot pickups (balls/pickups; the level change
// starts them falling).
struct PickupState {
    i16 extr_shipx = 0, extr_shotx = 0; // top-left x; 0: none falling
    i16 extr_shipy = 0, extr_shoty = 0; // top-left y
    i16 extr_ship_cnt = 0, extr_shot_cnt = 0; // frame counters: they fall every 9th and every 5th frame
};

// The eight wave paths (balls/wavepaths), built by every new-game reset.
struct PathState {
    float des = 0.0f;              // the path computation's working angle, radians
    std::array<std::array<std::array<i16, 2>, WAVE_POINTS>, NUM_WAVES> wav{}; // the eight paths' (x, y) points
    std::array<i16, NUM_WAVES> end = END_START;  // the step at which a ball leaves each path
};

// The formation waves of the bonus levels (balls/waves; the level change
// pays bonus_hits).
struct WaveState {
    std::array<i16, NUM_BALLS> bpos = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // each ball's step on the path; -1: not on a path
    i16 wcnt = 0, wcnt2 = 0, wbcnt = 0, wdela = 0; // the wave (its path); balls done; balls launched; frames since a launch
    i16 bonus_hits = 0;            // balls shot down on the bonus level, paid at the next level
};

// The bombs dropped by the balls and the skulls (shared/bombs). Each ball
// killed lowers MAX_BOMBS; a lost ship empties the sky.
struct BombState {
    std::array<Flag, NUM_BOMBS> bombs{};                // the slot holds a falling bomb
    std::array<i16, NUM_BOMBS> bombx{}, bomby{};        // its top-left corner
    i16 ant_bombs = 0;             // bombs counted in the air
    i16 MAX_BOMBS = 10;            // no drop while ant_bombs reaches it
    i16 bomb_delay = 0;            // frame counter: bombs fall every second frame
    i16 ship_to_bomb = 0;          // the ball slot the search for the next dropper starts at
};

// The explosions running (shared/explosions).
struct ExplosionState {
    std::array<i16, NUM_EXPL> explx{}, exply{}; // each explosion's corner (shown one row below exply); explx 0: slot free
    std::array<i16, NUM_EXPL> explbmp{};        // the next picture, 0..11
    std::array<i16, NUM_EXPL> explcnt{};        // frames until that picture
    i16 ant_expl = 0;                           // explosions running
};

// The starfield's pace (shared/stars; the stars themselves are the Game's
// star tables beside the record).
struct StarState {
    i16 starspeed = 0;             // frame counter: the stars move every third frame
};

// The skull fortress: its skulls and doors (fortress/skulls), its cannons,
// their laser beams and schedule (fortress/cannons).
struct FortressState {
    i16 ant_skulls = 4;            // skulls alive
    std::array<i16, NUM_SKULLS> skullposx = SKULLPOSX_START; // each skull's left edge
    i16 skullposy = 18;            // the skulls' top row
    std::array<i16, NUM_SKULLS> skull_life = {40, 40, 40, 40}; // strength, 2 a hit (0 gone)
    i16 skull_yadd = 1;            // the skulls' step up or down, +1 or -1
    i16 skull_cnt = 0;             // frame counter of the skulls' move
    i16 stage2cnt = 1;             // door timer: counts while shut, 2000 on while opening, 0 once open
    Flag open_doors = false;       // the doors are opening
    i16 doors_cnt = 0;             // frames since the last door row
    i16 doors_yp = 52;             // the next door row to open, 52..65
    i16 cannon_hit = 0, cannon_count = 0; // the cannon destroyed this frame (1..3, 0 none); frames since the schedule stepped
    i16 cannonp = 13;              // the laser schedule's row, 0..13
    std::array<i8, 3> lazer = {14, 14, 14}; // each cannon's strength, 0 destroyed
    i8 lc = 10;                    // the beams' colour, 9 or 10 by turns
    std::array<i8, 3> old_cannons{};          // the schedule row before the last step
    std::array<std::array<i8, 3>, 14> lfire = LFIRE_START; // the laser schedule: which cannons fire in each row
};

// The two door walls and their gap table (fortress/doorwalls).
struct WallState {
    std::array<std::array<i16, 2>, 27> hxdoor = HXDOOR_START; // the gap table: each row's left and right edge
    i16 hyp1 = 2, hyp2 = 2;        // the row each wall is drawn at next
    i16 cntx1 = 0, cntx2 = 1;      // each wall's row of the gap table
    i16 x1start = 3, x2start = 3;  // the left edge of each wall's gap as drawn
    i16 x1slutt = 316, x2slutt = 316; // the right edge of each wall's gap as drawn
    i16 del = 85;                  // frames the second wall waits before it starts
};

// The words of the game's own language in its names:
//   ant_     number of (ant_shots: shots in flight, ant_expl: explosions running)
//   slutt    end (slutt: the frame loop ends; x1slutt: where a wall's gap ends)
//   rekyl    recoil: the ship's kick when it fires (rek_cnt its frames)
//   endret   changed (ship_pos_endret: the ship moved this frame)
//   hinder   obstacle: a door wall (drawhinder, removehinder)
//   SkrivUt  print out (SkrivUt_HighScores: the table on the title); Lizt: the table's list
//   del      the frames the second wall waits before it starts
//   lc       the lasers' colour, 9 or 10 by turns
//   des      the working angle of the wave-path computation, radians
//   wcnt     the wave flown (also its path); wcnt2 the balls done in it,
//            wbcnt the balls launched, wdela the frames since a launch
//   hyp      the row a wall is drawn at next
//   cnt      a counter: of frames (rek_cnt, skull_cnt, a ball's cntx and
//            cnty), of pictures (ship_expl_cnt), or a wall's row of the gap
//            table (cntx1, cntx2)
//   extr_    the extra-ship and extra-shot pickups
//   sm_ship  the small ship: a reserve-ship icon in the status line
//   s1..s4   the frame waits a speed gives (levels 1-6, 7-14, 15, 16)
// Units: x and y are screen pixels (x 0..319 from the left, y 0..199 from
// the top, a picture placed by its top-left corner); counters count frames
// of the frame loop; waits are milliseconds. Flags (Flag) are 0 or 1 in 16
// bits.
//
// The record is in sections, one struct for each part of play, named for
// what it holds; the folder named above each section governs it, and the
// few writes from elsewhere are named there too. The new-game reset and the
// level change (driver/) set up every section. Code reaches a field through
// its section (s.ship.shipx, s.walls.hyp1) under the design's own name.
// ForEachField lists every field under that name in the order of the
// design's table, whatever section holds it, so the state dump and the demo
// checks see the record as before.
struct GameState {
    SpriteBanks sprites;
    RunState run;
    ProgressState progress;
    ShipState ship;
    ShotState shots;
    BallState balls;
    BombState bombs;
    ExplosionState expl;
    PickupState pickups;
    StarState stars;
    PathState paths;
    WaveState waves;
    FortressState fortress;
    WallState walls;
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
    f("MHz", s.run.MHz, Dumped::Yes);
    f("s1", s.run.s1, Dumped::Yes);
    f("s2", s.run.s2, Dumped::Yes);
    f("s3", s.run.s3, Dumped::Yes);
    f("s4", s.run.s4, Dumped::Yes);
    f("explmaps", s.sprites.explmaps, Dumped::No);
    f("ship", s.sprites.ship, Dumped::No);
    f("shot", s.sprites.shot, Dumped::No);
    f("bomb_bmp", s.sprites.bomb_bmp, Dumped::No);
    f("extr_ship", s.sprites.extr_ship, Dumped::No);
    f("extr_shot", s.sprites.extr_shot, Dumped::No);
    f("sm_ship", s.sprites.sm_ship, Dumped::No);
    f("WAIT", s.run.WAIT, Dumped::Yes);
    f("slutt", s.run.slutt, Dumped::Yes);
    f("CLEARED", s.run.CLEARED, Dumped::Yes);
    f("key", s.run.key, Dumped::Yes);
    f("page", s.run.page, Dumped::Yes);
    f("level", s.progress.level, Dumped::Yes);
    f("stage", s.progress.stage, Dumped::Yes);
    f("end_of_level", s.progress.end_of_level, Dumped::Yes);
    f("score", s.progress.score, Dumped::Yes);
    f("kill_score", s.progress.kill_score, Dumped::Yes);
    f("hurt_score", s.progress.hurt_score, Dumped::Yes);
    f("bottom", s.progress.bottom, Dumped::Yes);
    f("shipx", s.ship.shipx, Dumped::Yes);
    f("MINX", s.ship.MINX, Dumped::Yes);
    f("MAXX", s.ship.MAXX, Dumped::Yes);
    f("LEFT", s.ship.LEFT, Dumped::Yes);
    f("RIGHT", s.ship.RIGHT, Dumped::Yes);
    f("shot_key_enable", s.shots.shot_key_enable, Dumped::Yes);
    f("rekyl", s.ship.rekyl, Dumped::Yes);
    f("rek_cnt", s.ship.rek_cnt, Dumped::Yes);
    f("ship_pos_endret", s.ship.ship_pos_endret, Dumped::Yes);
    f("MAX_SHOTS", s.shots.MAX_SHOTS, Dumped::Yes);
    f("ant_shots", s.shots.ant_shots, Dumped::Yes);
    f("shotx", s.shots.shotx, Dumped::Yes);
    f("shoty", s.shots.shoty, Dumped::Yes);
    f("hits", s.shots.hits, Dumped::Yes);
    f("SHIP_HIT", s.ship.SHIP_HIT, Dumped::Yes);
    f("SHIPS", s.ship.SHIPS, Dumped::Yes);
    f("ship_expl_delay", s.ship.ship_expl_delay, Dumped::Yes);
    f("ship_expl_cnt", s.ship.ship_expl_cnt, Dumped::Yes);
    f("smshipx", s.ship.smshipx, Dumped::Yes);
    f("x", s.balls.x, Dumped::Yes);
    f("y", s.balls.y, Dumped::Yes);
    f("xp", s.balls.xp, Dumped::Yes);
    f("yp", s.balls.yp, Dumped::Yes);
    f("cntx", s.balls.cntx, Dumped::Yes);
    f("cnty", s.balls.cnty, Dumped::Yes);
    f("ball_hit", s.balls.ball_hit, Dumped::Yes);
    f("ant_balls_hit", s.balls.ant_balls_hit, Dumped::Yes);
    f("bombs", s.bombs.bombs, Dumped::Yes);
    f("bombx", s.bombs.bombx, Dumped::Yes);
    f("bomby", s.bombs.bomby, Dumped::Yes);
    f("ant_bombs", s.bombs.ant_bombs, Dumped::Yes);
    f("MAX_BOMBS", s.bombs.MAX_BOMBS, Dumped::Yes);
    f("bomb_delay", s.bombs.bomb_delay, Dumped::Yes);
    f("ship_to_bomb", s.bombs.ship_to_bomb, Dumped::Yes);
    f("explx", s.expl.explx, Dumped::Yes);
    f("exply", s.expl.exply, Dumped::Yes);
    f("explbmp", s.expl.explbmp, Dumped::Yes);
    f("explcnt", s.expl.explcnt, Dumped::Yes);
    f("ant_expl", s.expl.ant_expl, Dumped::Yes);
    f("extr_shipx", s.pickups.extr_shipx, Dumped::Yes);
    f("extr_shotx", s.pickups.extr_shotx, Dumped::Yes);
    f("extr_shipy", s.pickups.extr_shipy, Dumped::Yes);
    f("extr_shoty", s.pickups.extr_shoty, Dumped::Yes);
    f("extr_ship_cnt", s.pickups.extr_ship_cnt, Dumped::Yes);
    f("extr_shot_cnt", s.pickups.extr_shot_cnt, Dumped::Yes);
    f("starspeed", s.stars.starspeed, Dumped::Yes);
    f("wav", s.paths.wav, Dumped::Yes);
    f("end", s.paths.end, Dumped::Yes);
    f("bpos", s.waves.bpos, Dumped::Yes);
    f("des", s.paths.des, Dumped::Yes);
    f("wcnt", s.waves.wcnt, Dumped::Yes);
    f("wcnt2", s.waves.wcnt2, Dumped::Yes);
    f("wbcnt", s.waves.wbcnt, Dumped::Yes);
    f("wdela", s.waves.wdela, Dumped::Yes);
    f("bonus_hits", s.waves.bonus_hits, Dumped::Yes);
    f("ant_skulls", s.fortress.ant_skulls, Dumped::Yes);
    f("skullposx", s.fortress.skullposx, Dumped::Yes);
    f("skullposy", s.fortress.skullposy, Dumped::Yes);
    f("skull_life", s.fortress.skull_life, Dumped::Yes);
    f("skull_yadd", s.fortress.skull_yadd, Dumped::Yes);
    f("skull_cnt", s.fortress.skull_cnt, Dumped::Yes);
    f("stage2cnt", s.fortress.stage2cnt, Dumped::Yes);
    f("open_doors", s.fortress.open_doors, Dumped::Yes);
    f("doors_cnt", s.fortress.doors_cnt, Dumped::Yes);
    f("doors_yp", s.fortress.doors_yp, Dumped::Yes);
    f("cannon_hit", s.fortress.cannon_hit, Dumped::Yes);
    f("cannon_count", s.fortress.cannon_count, Dumped::Yes);
    f("cannonp", s.fortress.cannonp, Dumped::Yes);
    f("lazer", s.fortress.lazer, Dumped::Yes);
    f("lc", s.fortress.lc, Dumped::Yes);
    f("old_cannons", s.fortress.old_cannons, Dumped::Yes);
    f("lfire", s.fortress.lfire, Dumped::Yes);
    f("hxdoor", s.walls.hxdoor, Dumped::Yes);
    f("hyp1", s.walls.hyp1, Dumped::Yes);
    f("hyp2", s.walls.hyp2, Dumped::Yes);
    f("cntx1", s.walls.cntx1, Dumped::Yes);
    f("cntx2", s.walls.cntx2, Dumped::Yes);
    f("x1start", s.walls.x1start, Dumped::Yes);
    f("x2start", s.walls.x2start, Dumped::Yes);
    f("x1slutt", s.walls.x1slutt, Dumped::Yes);
    f("x2slutt", s.walls.x2slutt, Dumped::Yes);
    f("del", s.walls.del, Dumped::Yes);
}

} // namespace kv
