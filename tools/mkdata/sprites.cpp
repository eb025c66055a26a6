#include "sprites.h"

#include "art.h"
#include "assets/spritelayout.h"
#include "palette.h"

namespace mkdata {
namespace {

using namespace col;

// ---------------------------------------------------------------- explosion
// Opaque frames: the black around the fire erases what the burst covers, and
// the game's own all-black 12th frame wipes the square at the end.
const Legend explosion_ink = {
    {'.', BLACK},
    {'W', EXPLOSION + 0},  // white core
    {'Y', EXPLOSION + 1},  // pale yellow
    {'y', EXPLOSION + 2},  // yellow
    {'O', EXPLOSION + 3},  // yellow-orange
    {'o', EXPLOSION + 4},  // orange
    {'R', EXPLOSION + 5},  // red-orange
    {'r', EXPLOSION + 6},  // red
    {'d', EXPLOSION + 7},  // dark red
    {'k', EXPLOSION + 8},  // embers
    {'S', EXPLOSION + 9},  // light smoke
    {'s', EXPLOSION + 10}, // smoke
    {'z', EXPLOSION + 11}, // dark smoke
    {'e', EXPLOSION + 12}, // flying spark
};

constexpr const char* explosion_art = R"(
................
................
................
................
................
.......YY.......
......YWWY......
.....yWWWWy.....
.....yWWWWy.....
......YWWY......
.......yy.......
................
................
................
................
................

................
................
................
.......o........
.....oyyyo......
....oyYWWYyo....
....yYWWWWYy.o..
...oyWWWWWWYy...
....yYWWWWWYo...
....oyYWWWYyo...
.....oyyYyoo....
.......oo.......
................
................
................
................

................
......e.....e...
.....RR.RoR.....
...RRooyyyoRR...
..RooyYYYYyooR..
..RoyYWWWWYyyoR.
.RoyYWWWWWWYyoR.
.RoyYWWWWWWWYyoR
..oyYWWWWWWYyoR.
.RRoyYWWWWYYyoR.
..RoyyYYYYyyoRR.
...RRooyyyooR...
....e.RRooRR.e..
.........R......
................
................

...e...R.....e..
.......RR.......
....RRRoRR.RR...
...RooooyoRooR..
..RoyyyYYyyyyoR.
.RoyYYYWWYYYyoR.
.RoyYWWWWWWYyooR
RoyYYWWWWWWWYyoR
.RoyYWWWWWWYYyoR
..RoyYYWWWYYyoR.
.RooyyYYYYyyooR.
..RRoooyyyoooR..
....RRooooRRR...
...e..RR..R.....
.............e..
................

..e....dRd....e.
.....dRRoRd.....
..dRdRooyooRd...
.dRooyyYYyyoRdd.
.RoyyYYYYYYyoRRd
dRoyYYWWWYYyyoRd
RooyYWWWWWYYyoRd
RoyYYWWWWWWYyooR
dRoyYYWWWWYYyoRd
.RooyyYYWYYyyoRd
.dRooyyYYyyooRd.
..dRRooyyooRRd..
...ddRRooRRdd.e.
.e...ddRRdd.....
.......dd.......
................

.....ss..s......
..s.sSdRds.ss...
.sSdRRooRRdSs...
.SdRooyyooRrdS..
sdRoyyOyyoooRds.
SdRoyOrrOyyoRdS.
dRoyOrdkdOyoRrd.
dRoyOrkddOyooRd.
.dRoyOrrOyyoRds.
SdRooyOOyyooRdS.
sdrRooyyooRRrds.
.SdrRRooRRrrdS..
..sSddrrrdddSs..
...sSSdddSSss...
....ssSSSSss....
................

..s...sss.......
.sSs.sSSSs..s...
.SSdd.SddSssSs..
sSdrRd.drRRdSSs.
SdrRoRd.RooRrdS.
SdRooord.oyoRdSs
.drRoyoRdRoooRd.
.ddRooRd..RoRdS.
.SdrRRd.dRoyoRdS
sSddrd.dRooooRdS
.sSSd.drRRoRRddS
..sSSddrdRRrdSSs
...sSSSddddSSs..
....ssSSs.SSs...
......ss..s.....
................

....s.sss.......
..ssSSSSSs..s...
.sSSSkSSSss.ss..
.SSkdSs.SSkSSs..
sSkdrdS.SkdrkSs.
sSdroRdS.kRRdSs.
.SkdRdkSSSdrkSs.
.sSkdkSs..SkSs..
..sSSSs.sSSkdSs.
.sSkkSs.SkdrkSs.
.sSdrdSssSkdkSs.
..sSkSSs.sSSSs..
...sSSs..ssSs...
....sss...ss....
................
................

................
...s.sss....s...
..ssSSSss..sss..
..sSSzSSs.sSSs..
.ssSkzs..sSSSs..
.sSzkdzs..skss..
..sSSzs.sSs.s...
...sss..sSzs....
..s..sssSSzss...
.sSs.sSkzSs.....
.sSzssSzdSss....
..sss.sSSs.s....
.....s.sss......
......s.........
................
................

................
................
....z.zz....z...
...zzszzz..zz...
..zzs..zz.zsz...
...zz...zzsz....
....z..z.zz.....
.......zsz......
..z..zz.zz.z....
.zsz.zzz...zz...
..zz..zz...z....
...z....z.......
.......z........
................
................
................

................
................
................
.....z......z...
....z...z.......
.........z......
..z.............
.......z...z....
...........z....
....z...z.......
.....z..........
...........z....
................
................
................
................
)";

// ---------------------------------------------------------------- ship
// Gun tips at columns 2 and 20, where the shots leave; the recoil picture
// has the hull a pixel lower and a flash at both tips. Columns 0 and 22 stay
// black so a one-pixel move erases the last picture.
const Legend ship_ink = {
    {'.', BLACK},
    {'o', SHIP + 0}, {'1', SHIP + 1}, {'2', SHIP + 2}, {'3', SHIP + 3}, {'4', SHIP + 4}, {'5', SHIP + 5},
    {'c', COCKPIT + 0}, {'C', COCKPIT + 1}, {'W', COCKPIT + 2},
    {'r', SHIP_RED + 0}, {'R', SHIP_RED + 1},
    {'e', ENGINE + 0}, {'E', ENGINE + 1}, {'H', ENGINE + 2},
    {'g', GUNMETAL + 0}, {'G', GUNMETAL + 1},
    {'F', FLASH},
};

constexpr const char* ship_art = R"(
.......................
...........5...........
..........553..........
..........452..........
.........45421.........
..G......4cCc2......G..
..G......4CWc2......G..
.gGg.....4cCc1.....gGg.
.g5g....44ccc21....g3g.
.g5g...5443332R1...g3g.
.g5g..554R4332r21..g3g.
.g5g.5544R4332r221.g3g.
.g5g55444R4332r2211g3g.
.g4g44433R4332r2111g2g.
.g4g43333R4332r1111g2g.
.g4g33222344321111og2g.
.g4g.....g4432g....g2g.
.ogo.....GggggG....ogo.
..o......gg.gg......o..
.........HE.EH.........
.........Ee.eE.........
..........e..e.........

.......................
.......................
..E........5........E..
..F.......553.......F..
.EFE......452......EFE.
..F......45421......F..
..G......4cCc2......G..
..G......4CWc2......G..
.gGg.....4cCc1.....gGg.
.g5g....44ccc21....g3g.
.g5g...5443332R1...g3g.
.g5g..554R4332r21..g3g.
.g5g.5544R4332r221.g3g.
.g5g55444R4332r2211g3g.
.g4g44433R4332r2111g2g.
.g4g43333R4332r1111g2g.
.g4g33222344321111og2g.
.g4g.....g4432g....g2g.
.ogo.....GggggG....ogo.
..o......gg.gg......o..
.........HE.EH.........
.........Ee.eE.........
)";

// ---------------------------------------------------------------- shot
const Legend shot_ink = {{'.', BLACK}, {'W', SHOT + 0}, {'c', SHOT + 1}, {'b', SHOT + 2}};

constexpr const char* shot_art = R"(
..W................W.
..c................c.
..b................b.
)";

// ---------------------------------------------------------------- bomb
// The top row is black: a falling bomb is never erased, each new picture
// one row lower wipes the top of the last.
const Legend bomb_ink = {{'.', BLACK}, {'d', BOMB + 0}, {'m', BOMB + 1}, {'l', BOMB + 2}, {'R', BOMB + 3}, {'Y', BOMB + 4}};

constexpr const char* bomb_art = R"(
...
.l.
lmd
lmd
dRd
.Y.
)";

// ---------------------------------------------------------------- pickups
// Tokens with a dark rim, so they read over the stars. A ship on green: one
// more ship.
const Legend extra_ship_ink = {
    {'.', BLACK}, {'o', GREEN + 0}, {'g', GREEN + 1}, {'G', GREEN + 2}, {'L', GREEN + 3}, {'H', GREEN + 4},
};

constexpr const char* extra_ship_art = R"(
.oooooo.
oGGGGGgo
oGgHHggo
ogHHHHgo
oHHHHHHo
ogHggHgo
oggggggo
.oooooo.
)";

// Two shot streaks on an orange token: one more shot on the screen.
const Legend extra_shot_ink = {
    {'.', BLACK}, {'o', ORANGE + 0}, {'d', ORANGE + 1}, {'m', ORANGE + 2}, {'L', ORANGE + 3},
    {'W', SHOT + 0}, {'c', SHOT + 1}, {'b', SHOT + 2},
};

constexpr const char* extra_shot_art = R"(
.oooooooo.
oLLLLLLLmo
oLWWmmWWdo
oLWcmmWcdo
oLccmmccdo
oLcbmmcbdo
oLbbmmbbdo
oLmmmmmmdo
ommddddddo
.oooooooo.
)";

// ---------------------------------------------------------------- reserve icon
constexpr const char* reserve_ship_art = R"(
....5....
...453...
...4c2...
..34c21..
.1344321.
g1344321g
g1r444r1g
.o.eHe.o.
)";

// ---------------------------------------------------------------- skull
// -1 around the outline; every column is capped with black above and below,
// because the skull steps a pixel up or down and nothing else erases it.
const Legend skull_ink = {
    {'-', TRANSPARENT}, {'.', BLACK},
    {'o', BONE + 0}, {'1', BONE + 1}, {'2', BONE + 2}, {'3', BONE + 3}, {'4', BONE + 4}, {'5', BONE + 5}, {'6', BONE + 6},
    {'x', SOCKET + 0}, {'r', SOCKET + 1}, {'R', SOCKET + 2}, {'e', SOCKET + 3}, {'E', SOCKET + 4},
    {'c', CRACK},
};

constexpr const char* skull_art = R"(
--------.........--------
-----...ooooooooo...-----
----.ooo6555444c3ooo.----
---.o6666655544c3322o.---
--.o566666555444c3222o.--
--o5566666555444cc2221o--
-.o55666665554443c2221o.-
-o556666665554444444411o-
-o4555xxx5554443xxx2211o-
-o455xxxxx55444xxxxx111o-
-o44xxrrxx54444xxrrxx11o-
-o44xrRerx44443xreRrx11o-
-o44xreERx44433xREerx11o-
-.o44xrRrx44433xrRrx11o.-
--o344xxx4433333xxx111o--
--.o33333333x22211111o.--
---.o333333xxx221111o.---
----.o22222xox21111o.----
-----o5c65c63c53c53o-----
-----o5c65c63c53c53o-----
-----occccccccccccco-----
-----o5c65c63c53c53o-----
-----.oc65c63c53c5o.-----
------.o111111111o.------
-------.ooooooooo.-------
--------.........--------
)";

// ---------------------------------------------------------------- ball
// Codes, not colours: the game adds ball_hit + 32, which puts 1..7 here on
// the seven shades of the band of the ball's strength. A black ring erases
// the trail of a one-pixel step in any direction. The two top rows hold no
// colour: a ball that dies just after its step down is drawn one row above
// its explosion's square, and nothing of it may stay behind.
const Legend ball_ink = {
    {'-', TRANSPARENT}, {'.', BLACK},
    {'1', BALL_CODE + 0}, {'2', BALL_CODE + 1}, {'3', BALL_CODE + 2}, {'4', BALL_CODE + 3},
    {'5', BALL_CODE + 4}, {'6', BALL_CODE + 5}, {'7', BALL_CODE + 6},
};

constexpr const char* ball_art = R"(
--------------
----.......---
---..44443..--
--..5665443..-
-..566665432..
-.46676654331.
-.46666654331.
-.45666544321.
-.44555443321.
-.34444433221.
-..333333221..
--..2332221..-
---..11111..--
----.......---
)";

// Bomb bytes are stored two lower than the colour they show: the loader adds 2.
std::uint8_t stored_bomb_byte(std::int16_t shown) { return static_cast<std::uint8_t>(shown == 0 ? 0 : shown - 2); }

// Writes the image's pixels as bytes from `at` on; returns where they end.
std::size_t put_bytes(std::vector<std::uint8_t>& out, std::size_t at, const Image& image)
{
    for (std::int16_t v : image.pixels)
        out.at(at++) = static_cast<std::uint8_t>(v);
    return at;
}

// The image's codes as little-endian int16 from `at` on.
void put_codes(std::vector<std::uint8_t>& out, std::size_t at, const Image& image)
{
    for (std::int16_t v : image.pixels) {
        const auto u = static_cast<std::uint16_t>(v);
        out.at(at++) = static_cast<std::uint8_t>(u & 0xFF);
        out.at(at++) = static_cast<std::uint8_t>(u >> 8);
    }
}

} // namespace

Sprites make_sprites()
{
    Sprites s;
    s.explosion = parse_frames(explosion_art, explosion_ink, kv::EXPL_W, kv::EXPL_H, kv::EXPL_FRAMES_IN_FILE, "explosion");
    const std::vector<Image> ship = parse_frames(ship_art, ship_ink, kv::SHIP_W, kv::SHIP_H, kv::SHIP_FRAMES, "ship");
    s.ship = {ship[0], ship[1]};
    s.shot = parse_art(shot_art, shot_ink, kv::SHOT_W, kv::SHOT_H, "shot");
    s.bomb = parse_art(bomb_art, bomb_ink, kv::BOMB_W, kv::BOMB_H, "bomb");
    s.extra_ship = parse_art(extra_ship_art, extra_ship_ink, kv::XSHIP_SIZE, kv::XSHIP_SIZE, "extra-ship pickup");
    s.extra_shot = parse_art(extra_shot_art, extra_shot_ink, kv::XSHOT_SIZE, kv::XSHOT_SIZE, "extra-shot pickup");
    s.skull = parse_art(skull_art, skull_ink, kv::SKULL_W, kv::SKULL_H, "skull");
    s.ball = parse_art(ball_art, ball_ink, kv::BALL_SIZE, kv::BALL_SIZE, "ball");
    s.reserve_ship = parse_art(reserve_ship_art, ship_ink, kv::SMSHIP_W, kv::SMSHIP_H, "reserve ship");
    return s;
}

std::vector<std::uint8_t> sprites_dat(const Sprites& s)
{
    std::vector<std::uint8_t> out(kv::SPRITES_SIZE);
    std::size_t at = kv::EXPL_AT;
    for (const Image& frame : s.explosion)
        at = put_bytes(out, at, frame);
    at = kv::SHIP_AT;
    for (const Image& frame : s.ship)
        at = put_bytes(out, at, frame);
    put_bytes(out, kv::SHOT_AT, s.shot);
    at = kv::BOMB_AT;
    for (std::int16_t v : s.bomb.pixels)
        out.at(at++) = stored_bomb_byte(v);
    put_bytes(out, kv::XSHIP_AT, s.extra_ship);
    put_bytes(out, kv::XSHOT_AT, s.extra_shot);
    put_codes(out, kv::SKULL_AT, s.skull);
    put_codes(out, kv::BALL_AT, s.ball);
    put_bytes(out, kv::SMSHIP_AT, s.reserve_ship);
    return out;
}

const Image& pickup_image(const Sprites& sprites, kv::PickupGift gift)
{
    switch (gift) {
    case kv::PickupGift::Ship:
        return sprites.extra_ship;
    case kv::PickupGift::Shot:
        break;
    }
    return sprites.extra_shot;
}

} // namespace mkdata
