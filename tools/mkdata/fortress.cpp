// The skull fortress of the last skull stage. The game draws this picture
// over a cleared screen, skipping 0 bytes, and then works on it: it opens the
// doors by blacking their rows, blacks a cannon's box when it is destroyed,
// moves the skulls through their columns and fires the beams below the
// cannons. So all of that must sit exactly where the game expects it, and
// everything the skulls and beams pass through is left 0.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "art.h"
#include "grain.h"
#include "palette.h"
#include "pictures.h"

namespace mkdata {
namespace {

using namespace col;

// The wall's light: braziers beside the banners.
struct Torch {
    int x, y;
};
constexpr std::array<Torch, 6> torches = {{{77, 30}, {102, 30}, {147, 30}, {172, 30}, {217, 30}, {243, 30}}};
constexpr std::array<int, 3> banner_x = {84, 153, 223};

// The laser cannon set into its pillar: an armoured housing with glowing
// vents, the emitter pointing down over the beam columns (columns 8 and 9).
// '-' lets the pillar show through. The beam row is left black: the beams
// are drawn and erased there.
const Legend cannon_ink = {
    {'-', TRANSPARENT}, {'.', BLACK},
    {'0', GUN + 0}, {'1', GUN + 1}, {'2', GUN + 2}, {'3', GUN + 3}, {'4', GUN + 4}, {'5', GUN + 5},
    {'p', GUN_GLOW + 0}, {'P', GUN_GLOW + 1}, {'W', GUN_GLOW + 2},
};

constexpr const char* cannon_art = R"(
001111111111111100
014555555555554310
014544444444443310
01454PP4444PP43310
01444pp4444pp33210
014444444444433210
013333333333322210
001222222222211100
---013444433210---
----0134443210----
----0134443210----
-----01443210-----
-----13555431-----
-----02444320-----
------pPWWPp------
------0pPPp0------
--------..--------
)";

// A war banner with the fortress's skull, hung between the alcoves; '.'
// lets the wall show through.
const Legend banner_ink = {
    {'.', TRANSPARENT}, {'G', GOLD + 12}, {'g', GOLD + 6}, {'r', BANNER + 0}, {'R', BANNER + 1},
    {'w', BONE + 6}, {'b', BONE + 3}, {'k', SOCKET + 0},
};

constexpr const char* banner_art = R"(
GGGGGGGGGGGGG
.gRRRRRRRRRg.
.gRrrrrrrrrg.
.gRrrwwwbrrg.
.gRrwwwwwbrg.
.gRrwkwkwbrg.
.gRrwwwwwbrg.
.gRrrwkwbrrg.
.gRrrwbwbrrg.
.gRrrrrrrrrg.
.gRgggggggrg.
.gRrrrrrrrrg.
.gRrrrrrrrrg.
.gRrrrrrrrrg.
.gRrrrrrrrrg.
.gRrrrrrrrrg.
.gRrrrrrrrrg.
.gRrrrgrrrrg.
.gRrrg.grrrg.
.gRrg...grrg.
.gRg.....grg.
.gg.......gg.
)";

// A brazier: an iron cup and its flame.
const Legend brazier_ink = {
    {'.', TRANSPARENT}, {'1', FIRE + 0}, {'2', FIRE + 1}, {'3', FIRE + 2}, {'4', FIRE + 3}, {'i', IRON + 1}, {'I', IRON + 4},
};

constexpr const char* brazier_art = R"(
..1..
.121.
.232.
12432
.343.
IiiiI
.iIi.
..i..
)";

bool in_span(int x, Span s) { return x >= s.x0 && x <= s.x1; }

// Brick courses: four rows of stone and one of mortar, bricks 12 wide, every
// other course shifted by half a brick. Each brick gets its own tone, lit
// along its top and shaded along its foot; a few pits break the faces.
int brick_shade(int x, int y, int base)
{
    const int course = y / 5;
    const int row = y % 5;
    const int shifted = x + (course % 2) * 6;
    if (row == 4 || shifted % 13 == 12)
        return -1; // mortar
    const int brick = shifted / 13;
    int shade = base + grain(brick, course, 3) % 3 - 1;
    if (row == 0)
        shade += 1;
    if (row == 3)
        shade -= 1;
    if (grain(x, y, 11) < 14)
        shade -= 1;
    return shade;
}

// Light of the braziers on the stone around them.
int torch_light(int x, int y)
{
    int light = 0;
    for (const Torch& t : torches) {
        const int d2 = (x - t.x) * (x - t.x) + (y - t.y) * (y - t.y);
        light = std::max(light, d2 < 60 ? 3 : d2 < 200 ? 2 : d2 < 450 ? 1 : 0);
    }
    return light;
}

std::int16_t stone(int shade)
{
    if (shade < 0)
        return MORTAR;
    return static_cast<std::int16_t>(STONE + std::min(shade, 9));
}

void stone_at(Image& picture, int x, int y, int base)
{
    const int shade = brick_shade(x, y, base);
    picture.put(x, y, shade < 0 ? MORTAR : stone(shade + torch_light(x, y)));
}

// Battlements: merlons with gaps for the sky, a parapet with lit windows,
// and a row of corbels whose shadows fall on the wall.
void draw_battlements(Image& picture)
{
    for (int y = 0; y < WALL_TOP; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (y < 6) {
                const int m = (x + 4) % 20;
                if (m >= 13)
                    continue; // embrasure: the sky shows through
                const bool edge_lit = m == 0;
                const bool edge_dark = m == 12;
                picture.put(x, y, stone(edge_lit ? 6 : edge_dark ? 1 : brick_shade(x, y, 4)));
                if (y == 0)
                    picture.put(x, y, stone(7));
                continue;
            }
            if (y == 6) {
                picture.put(x, y, stone(2)); // shadow under the merlons
                continue;
            }
            if (y >= 13) {
                // Corbels: 4-wide brackets with deep gaps between them.
                const int c = x % 8;
                if (c < 4)
                    picture.put(x, y, stone(y == 13 ? 7 : c == 0 ? 6 : c == 3 ? 2 : 4));
                else
                    picture.put(x, y, y == 16 ? MORTAR : stone(0));
                continue;
            }
            stone_at(picture, x, y, 4);
        }
    // Windows of the guard walk, lit from inside.
    for (int x = 14; x < SCREEN_W - 10; x += 40)
        for (int y = 8; y <= 11; ++y) {
            picture.put(x, y, static_cast<std::int16_t>(y == 8 ? FIRE + 1 : FIRE + 2));
            picture.put(x + 1, y, static_cast<std::int16_t>(y == 8 ? FIRE + 2 : FIRE + 3));
            picture.put(x + 2, y, stone(1));
        }
}

struct Alcove {
    int x0, x1;
};

// An alcove reaches five pixels past its skull on each side.
Alcove alcove_of(std::size_t skull) { return {skull_x[skull] - 5, skull_x[skull] + SKULL_W + 4}; }

bool in_alcove(int x, int y)
{
    if (y < WALL_TOP || y >= DOOR_TOP)
        return false;
    for (std::size_t k = 0; k < skull_x.size(); ++k) {
        const Alcove a = alcove_of(k);
        // Rounded upper corners, clear of the skull's own columns.
        const int corner = std::max(0, 4 - (y - WALL_TOP));
        if (x >= a.x0 + corner && x <= a.x1 - corner)
            return true;
    }
    return false;
}

bool near_alcove(int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (in_alcove(x + dx, y + dy))
                return true;
    return false;
}

// The wall face between battlements and door band, with its alcoves: black
// recesses framed by lighter dressed stone.
void draw_wall(Image& picture)
{
    for (int y = WALL_TOP; y < DOOR_TOP; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (in_alcove(x, y))
                continue;
            if (near_alcove(x, y, 2)) {
                // Dressed frame: lit on the left and top, in shade on the right.
                const bool right_side = in_alcove(x - 2, y) || in_alcove(x - 1, y);
                const bool inner = near_alcove(x, y, 1);
                picture.put(x, y, stone(right_side ? (inner ? 2 : 4) : (inner ? 8 : 6)));
                continue;
            }
            stone_at(picture, x, y, 3);
        }
    // The alcoves' left insides fall into shadow, beside the skull's columns.
    for (std::size_t k = 0; k < skull_x.size(); ++k) {
        const Alcove a = alcove_of(k);
        for (int y = WALL_TOP + 5; y < DOOR_TOP; ++y) {
            picture.put(a.x0, y, stone(0));
            picture.put(a.x0 + 1, y, MORTAR);
        }
    }
}

// A door: a shutter of riveted iron slats with a warning band at its foot.
// It fills its span of rows 52..64 completely and nothing else.
void draw_door(Image& picture, Span span)
{
    for (int y = DOOR_TOP; y <= DOOR_BOTTOM; ++y)
        for (int x = span.x0; x <= span.x1; ++x) {
            const int slat_row = (y - DOOR_TOP) % 4;
            int v = slat_row == 0 ? IRON + 5 : slat_row == 3 ? IRON + 1 : IRON + 3;
            if (slat_row == 1 && grain(x, y, 5) < 40)
                v = IRON + 4;
            if (y >= DOOR_BOTTOM - 3 && slat_row != 0) // warning band
                v = ((x + y) / 3) % 2 ? HAZARD : HAZARD + 1;
            if (y < DOOR_BOTTOM - 3 && slat_row == 2 && grain(x / 3, y, 9) < 30)
                v = RUST + grain(x, y, 2) % 2; // rust runs down the slats
            if (x <= span.x0 + 1 || x >= span.x1 - 1)
                v = x == span.x0 || x == span.x1 ? IRON + 0 : IRON + 2; // frame
            picture.put(x, y, static_cast<std::int16_t>(v));
        }
    // Rivets at both ends of each slat.
    for (int y = DOOR_TOP + 2; y < DOOR_BOTTOM - 3; y += 4)
        for (int x : {span.x0 + 3, span.x1 - 3}) {
            picture.put(x, y - 1, IRON + 6);
            picture.put(x, y, IRON + 1);
        }
}

// The door band outside the doors: heavy stone posts between them, with iron
// guide rails along the door edges.
void draw_door_band(Image& picture)
{
    for (int y = DOOR_TOP; y <= DOOR_BOTTOM; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            bool in_door = false;
            for (const Span& d : doors)
                in_door = in_door || in_span(x, d);
            if (in_door)
                continue;
            bool rail = false;
            for (const Span& d : doors)
                rail = rail || x == d.x0 - 1 || x == d.x1 + 1;
            picture.put(x, y, rail ? static_cast<std::int16_t>(IRON + 5) : stone(brick_shade(x, y, 4)));
        }
    for (const Span& d : doors)
        draw_door(picture, d);
}

// The pillars under the door band carry the cannons; the game blacks a
// cannon's whole box when it is destroyed, leaving the pillar's edges.
void draw_pillars(Image& picture)
{
    const Image cannon = parse_art(cannon_art, cannon_ink, 18, 17, "cannon");
    for (std::size_t i = 0; i < pillars.size(); ++i) {
        const Span p = pillars[i];
        for (int y = CANNON_TOP; y <= CANNON_BOTTOM; ++y)
            for (int x = p.x0; x <= p.x1; ++x) {
                if (y == CANNON_BOTTOM)
                    picture.put(x, y, stone(1)); // the pillar's foot
                else if (x == p.x0)
                    picture.put(x, y, stone(6));
                else if (x == p.x1)
                    picture.put(x, y, stone(1));
                else
                    stone_at(picture, x, y, 3);
            }
        for (int y = 0; y < cannon.height; ++y)
            for (int x = 0; x < cannon.width; ++x)
                if (cannon.at(x, y) != TRANSPARENT)
                    picture.put(cannons[i].x0 + x, CANNON_TOP + y, cannon.at(x, y));
    }
}

// The outer towers stand at the screen edges down to their footings, where
// the ship can never fly.
void draw_tower(Image& picture, int x0, int x1, bool left)
{
    const int inner = left ? x1 : x0;
    for (int y = 0; y <= TOWER_FOOT; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int from_inner = std::abs(x - inner);
            if (y < 6 && (x - x0) % 9 >= 6)
                continue; // tower merlons
            // Round shaft: lit in its middle, dark toward the inner edge.
            int base = from_inner < 2 ? 0 : from_inner < 5 ? 2 : from_inner < 16 ? 4 : 3;
            if (y >= TOWER_FOOT - 12)
                base += 1; // the footing juts out into the light
            const int shade = brick_shade(x + 3, y, base);
            picture.put(x, y, y == TOWER_FOOT ? stone(1) : shade < 0 ? MORTAR : stone(shade));
        }
    // Arrow slits with fire behind them.
    const int slit = left ? x0 + 12 : x1 - 13;
    for (int top : {26, 70, 104})
        for (int y = top; y < top + 8; ++y) {
            picture.put(slit, y, y == top ? MORTAR : static_cast<std::int16_t>(FIRE + 1));
            picture.put(slit + 1, y, y == top ? MORTAR : static_cast<std::int16_t>(y < top + 3 ? FIRE + 3 : FIRE + 2));
        }
}

void draw_props(Image& picture)
{
    const Image banner = parse_art(banner_art, banner_ink, 13, 22, "banner");
    for (int bx : banner_x)
        for (int y = 0; y < banner.height; ++y)
            for (int x = 0; x < banner.width; ++x)
                if (banner.at(x, y) != TRANSPARENT)
                    picture.put(bx + x, 20 + y, banner.at(x, y));
    const Image brazier = parse_art(brazier_art, brazier_ink, 5, 8, "brazier");
    for (const Torch& t : torches)
        for (int y = 0; y < brazier.height; ++y)
            for (int x = 0; x < brazier.width; ++x)
                if (brazier.at(x, y) != TRANSPARENT)
                    picture.put(t.x - 2 + x, t.y - 4 + y, brazier.at(x, y));
}

} // namespace

Image fortress_picture()
{
    Image picture(SCREEN_W, SCREEN_H);
    draw_battlements(picture);
    draw_wall(picture);
    draw_props(picture);
    draw_door_band(picture);
    draw_pillars(picture);
    draw_tower(picture, 0, 24, true);
    draw_tower(picture, SCREEN_W - 25, SCREEN_W - 1, false);
    return picture;
}

} // namespace mkdata
