// The ending picture, in its own palette: the ship leaves the fortress
// burning on its rock, against a sunset over the sea. The top rows stay
// night-dark, since the closing message's third line crosses them.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "grain.h"
#include "palette.h"
#include "pictures.h"

namespace mkdata {
namespace {

using namespace endcol;

constexpr int HORIZON = 70;
constexpr int DARK_ROWS = 16; // the message line at screen row 50 crosses rows 3..12
constexpr int SUN_X = 94;
constexpr int SUN_RADIUS = 13;

struct Flame {
    int x, y;    // foot of the fire
    int height;  // how far the tongues reach up
    int width;
};
constexpr Flame fires[] = {{25, 27, 12, 9}, {6, 37, 11, 5}, {44, 41, 10, 5}, {14, 49, 6, 3}, {35, 50, 6, 3}};

// The ship heading away into the dusk, its engines still hot; '.' lets the
// sky show through.
const Legend ship_ink = {
    {'.', TRANSPARENT}, {'1', HULL + 1}, {'2', HULL + 2}, {'3', HULL + 3}, {'4', HULL + 4}, {'5', HULL + 5}, {'6', HULL + 7},
    {'g', GLOW + 1}, {'G', GLOW + 3}, {'s', SUN + 2},
};

constexpr const char* ship_art = R"(
.....6.....
....565....
....452....
...s452s...
.1.34521.1.
.2344532212
.2344432211
.1.2g.g2.1.
...G...G...
)";

void draw_sky(Image& picture)
{
    for (int y = 0; y <= HORIZON; ++y) {
        // Night holds the top rows; the glow deepens toward the horizon.
        int shade = SKY + 1;
        if (y >= DARK_ROWS) {
            const double t = static_cast<double>(y - DARK_ROWS) / (HORIZON - DARK_ROWS);
            // Plain arithmetic only, so every C library gives the same bytes.
            shade = SKY + 2 + static_cast<int>(t * (0.85 + 0.15 * t) * (SKY_LAST - SKY - 2));
        } else if (y >= DARK_ROWS - 6) {
            shade = SKY + 2;
        }
        for (int x = 0; x < ENDING_W; ++x)
            picture.put(x, y, static_cast<std::int16_t>(std::min(shade, SKY_LAST)));
    }
    // The first stars, clear of the rows the message crosses.
    const int stars[][3] = {{112, 16, 2}, {125, 22, 1}, {84, 19, 0},  {60, 15, 1},
                            {101, 28, 0}, {120, 33, 0}, {72, 25, 0}, {8, 17, 0}};
    for (const auto& s : stars)
        picture.put(s[0], s[1], static_cast<std::int16_t>(STAR + s[2]));
}

void draw_sun_and_clouds(Image& picture)
{
    for (int y = HORIZON - SUN_RADIUS; y <= HORIZON; ++y)
        for (int x = SUN_X - SUN_RADIUS; x <= SUN_X + SUN_RADIUS; ++x) {
            const int d2 = (x - SUN_X) * (x - SUN_X) + (y - HORIZON) * (y - HORIZON);
            if (d2 > SUN_RADIUS * SUN_RADIUS)
                continue;
            const double d = std::sqrt(static_cast<double>(d2)) / SUN_RADIUS;
            picture.put(x, y, static_cast<std::int16_t>(SUN + 5 - static_cast<int>(d * 5.5)));
        }
    // Long thin clouds across the glow, lit from below on the sun's side.
    const int clouds[][3] = {{50, 131, 57}, {68, 118, 62}, {36, 96, 49}, {78, 131, 44}, {30, 70, 66}};
    for (const auto& c : clouds)
        for (int x = c[0]; x <= c[1]; ++x) {
            const int fray = grain(x / 4, c[2], 7) % 3;
            const bool near_sun = std::abs(x - SUN_X) < 26;
            picture.put(x, c[2], static_cast<std::int16_t>(near_sun ? CLOUD + 6 : CLOUD + 2));
            if (x > c[0] + 3 && x < c[1] - 3 && fray != 0)
                picture.put(x, c[2] - 1, static_cast<std::int16_t>(near_sun ? CLOUD + 3 : CLOUD + 1));
            if (fray == 2)
                picture.put(x, c[2] + 1, static_cast<std::int16_t>(near_sun ? CLOUD + 7 : CLOUD + 4));
        }
}

void draw_sea(Image& picture)
{
    for (int y = HORIZON + 1; y < ENDING_H; ++y) {
        const int depth = y - HORIZON;
        const int base = SEA + 7 - std::min(7, depth / 5);
        for (int x = 0; x < ENDING_W; ++x) {
            int v = base;
            // Swell: short bright dashes, thinning out toward the viewer.
            if (grain(x / (2 + depth / 10), y, 21) < 46)
                v = std::min(base + 2, SEA + 8);
            // The sun's path on the water widens toward the viewer.
            const int path = 3 + depth / 3;
            if (std::abs(x - SUN_X) <= path && grain(x / 2, y, 23) < 150 - depth * 2)
                v = SEA + 15 - std::min(5, std::abs(x - SUN_X) * 5 / path) - depth / 14;
            // The burning fortress mirrored in the water.
            if (x < 50 - depth * 3 / 2 && depth < 26 && grain(x / 3, y, 25) < 110 - depth * 4)
                v = FLAME + 9 - depth / 4;
            picture.put(x, y, static_cast<std::int16_t>(v));
        }
    }
    for (int x = 0; x < ENDING_W; ++x)
        picture.put(x, HORIZON, static_cast<std::int16_t>(SKY_LAST));
}

// The rock and the fortress on it, dark against the sky, fire-lit from
// within.
void draw_fortress(Image& picture)
{
    for (int x = 0; x < 62; ++x) {
        const int top = x < 48 ? 60 + (x % 7 == 3) : 60 + (x - 48);
        for (int y = top; y <= HORIZON + 4 + (x < 40 ? 2 : 0); ++y) {
            // Strata running down to the right, the crest lit by the fire above.
            const int lit = (x - 2 * y) % 11 == 0 || grain(x, y, 31) < 24 ? 3 : 1 + (y - top) / 8 % 2;
            picture.put(x, y, static_cast<std::int16_t>(y == top ? FLAME + 4 : y < top + 2 ? ROCK + 5 : ROCK + lit));
        }
    }
    struct Block {
        int x0, y0, x1, y1;
    };
    // Curtain wall, two towers and the keep; their tops broken by the blast.
    const Block blocks[] = {{2, 48, 50, 60}, {1, 37, 11, 60}, {19, 27, 31, 60}, {39, 41, 49, 60}};
    for (const Block& b : blocks)
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                if (y < b.y0 + 3 && (x - b.x0) % 4 == 3)
                    continue; // merlons
                if (y == b.y0 && grain(x, y, 33) < 100)
                    continue; // shattered tops
                const bool edge = x == b.x0 || y == b.y0;
                picture.put(x, y, static_cast<std::int16_t>(WALL + (edge ? 4 : 1 + grain(x / 2, y / 3, 35) % 2)));
            }
    // Windows glowing with the fire inside.
    const int windows[][2] = {{5, 42}, {5, 50}, {24, 33}, {27, 40}, {24, 47}, {43, 46}, {15, 53}, {34, 53}};
    for (const auto& w : windows) {
        picture.put(w[0], w[1], FLAME + 13);
        picture.put(w[0], w[1] + 1, FLAME + 10);
        picture.put(w[0] + 1, w[1], FLAME + 11);
        picture.put(w[0] + 1, w[1] + 1, FLAME + 8);
    }
}

void draw_smoke(Image& picture)
{
    // A plume of round puffs rising from the keep and drifting off to the
    // right: the oldest and farthest first, so newer puffs roll over them.
    // Each puff is lit from below by the fire, less so the farther it drifted.
    for (int step = 13; step >= 0; --step) {
        const double t = step / 13.0;
        const int cx = 25 + static_cast<int>(t * 50);
        const int cy = 22 - static_cast<int>(t * 12) + (step % 2) * 2;
        const int radius = 3 + static_cast<int>(t * 5);
        for (int y = cy - radius - 1; y <= cy + radius + 1; ++y)
            for (int x = cx - radius - 1; x <= cx + radius + 1; ++x) {
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                const int rim = radius * radius + grain(x, y, 41) % (radius + 1);
                if (d2 > rim || y < 4)
                    continue;
                const int below = y - cy; // -radius at the top .. +radius at the foot
                int lit = 3 + below * 3 / (radius + 1) - static_cast<int>(t * 3);
                if (d2 > radius * radius - radius)
                    lit -= 1; // darker rim
                picture.put(x, y, static_cast<std::int16_t>(SMOKE + std::clamp(lit, 0, 7)));
            }
    }
}

void draw_fires(Image& picture)
{
    for (const Flame& f : fires)
        for (int y = f.y - f.height; y <= f.y + 2; ++y)
            for (int x = f.x - f.width; x <= f.x + f.width; ++x) {
                const double up = static_cast<double>(f.y + 2 - y) / (f.height + 2);      // 0 at the foot, 1 at the tip
                const double side = std::abs(x - f.x) / static_cast<double>(f.width); // 0 in the middle
                // Tongues: the fire narrows toward its tip, flickering.
                const double reach = 1.0 - up - side * side * 0.9 + (grain(x, y / 2, 51) - 128) / 420.0;
                if (reach <= 0)
                    continue;
                const int heat = std::min(15, static_cast<int>(reach * 19));
                picture.put(x, y, static_cast<std::int16_t>(FLAME + heat));
            }
}

void draw_ship(Image& picture)
{
    const Image ship = parse_art(ship_art, ship_ink, 11, 9, "ending ship");
    constexpr int left = 106;
    constexpr int top = 20;
    // Its trail back toward the fortress, fading.
    for (int i = 0; i < 44; ++i) {
        const int x = left + 5 - i * 2;
        const int y = top + 9 + i / 2 + i / 5;
        if (grain(i, 0, 61) < 200 - i * 4)
            picture.put(x, y, static_cast<std::int16_t>(i < 8 ? GLOW + 1 : SMOKE + 6 - std::min(5, i / 8)));
    }
    for (int y = 0; y < ship.height; ++y)
        for (int x = 0; x < ship.width; ++x)
            if (ship.at(x, y) != TRANSPARENT)
                picture.put(left + x, top + y, ship.at(x, y));
}

} // namespace

Image ending_picture()
{
    Image picture(ENDING_W, ENDING_H);
    draw_sky(picture);
    draw_sun_and_clouds(picture);
    draw_sea(picture);
    draw_smoke(picture);
    draw_fortress(picture);
    draw_fires(picture);
    draw_ship(picture);
    return picture;
}

} // namespace mkdata
