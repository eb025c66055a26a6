// The title picture: the name in a chrome logo over black. Only rows 0..59
// carry art; the game prints the key help and the high-score table in rows
// 60..169 and lets the stars drift through them.
#include <array>

#include "palette.h"
#include "pictures.h"

namespace mkdata {
namespace {

using namespace col;

// The logo letters as unions of convex polygons on a grid of letter units
// (a letter is 10 units high), so the diagonals come out clean.
constexpr int UNIT = 4; // pixels per letter unit
constexpr int LETTER_UNITS = 10;

struct Point {
    double x, y;
};

struct Shape {
    std::array<Point, 6> corners;
    int count;
};

constexpr Shape rect(double x0, double y0, double x1, double y1) { return {{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}, 4}; }
constexpr Shape quad(Point a, Point b, Point c, Point d) { return {{{a, b, c, d}}, 4}; }
constexpr Shape hexagon(Point a, Point b, Point c, Point d, Point e, Point f) { return {{{a, b, c, d, e, f}}, 6}; }

struct LogoLetter {
    double kern; // pulls the letter towards the one before, where their shapes leave air
    double width;
    std::array<Shape, 7> shapes;
    int count;
};

// K V E L T R I M
const std::array<LogoLetter, 8> logo_letters = {{
    {0, 8.6,
     {rect(0, 0, 2.2, 10), quad({2.2, 3.4}, {6.0, 0}, {8.6, 0}, {2.2, 6.4}), quad({3.4, 4.8}, {5.0, 3.2}, {8.6, 10}, {6.0, 10})},
     3},
    {0, 8.4, {quad({0, 0}, {2.3, 0}, {5.2, 10}, {3.2, 10}), quad({6.1, 0}, {8.4, 0}, {5.2, 10}, {3.2, 10})}, 2},
    {0, 7.6, {rect(0, 0, 7.6, 2.2), rect(0, 0, 2.2, 10), rect(0, 3.9, 6.2, 6.1), rect(0, 7.8, 7.6, 10)}, 4},
    {0, 7.2, {rect(0, 0, 2.2, 10), rect(0, 7.8, 7.2, 10)}, 2},
    {1.8, 8.0, {rect(0, 0, 8.0, 2.2), rect(2.9, 0, 5.1, 10)}, 2},
    {0, 8.4,
     {rect(0, 0, 2.2, 10), hexagon({0, 0}, {6.8, 0}, {8.4, 1.6}, {8.4, 2.2}, {6.2, 2.2}, {0, 2.2}), rect(6.2, 1.0, 8.4, 5.0),
      hexagon({6.2, 4.0}, {8.4, 4.0}, {8.4, 4.6}, {6.8, 6.2}, {6.2, 6.2}, {0, 6.2}), rect(0, 4.0, 6.8, 6.2),
      quad({3.6, 6.2}, {6.2, 6.2}, {8.6, 10}, {6.0, 10})},
     6},
    {0, 2.2, {rect(0, 0, 2.2, 10)}, 1},
    {0, 11.0, {rect(0, 0, 2.2, 10), rect(8.8, 0, 11.0, 10), quad({0, 0}, {2.6, 0}, {6.6, 6.6}, {5.5, 8.6}),
            quad({11.0, 0}, {8.4, 0}, {4.4, 6.6}, {5.5, 8.6})},
     4},
}};

constexpr double LETTER_GAP = 1.2;
constexpr int LOGO_TOP = 6;
constexpr int LOGO_HEIGHT = LETTER_UNITS * UNIT;
constexpr int SLANT = 5;  // the logo leans right: one pixel per SLANT rows
constexpr int DEPTH = 4;  // extrusion towards the lower right

bool inside_shape(const Shape& shape, double x, double y)
{
    // Convex polygon, corners in either winding: the point lies on the same
    // side of every edge.
    int sign = 0;
    for (int i = 0; i < shape.count; ++i) {
        const Point a = shape.corners[static_cast<std::size_t>(i)];
        const Point b = shape.corners[static_cast<std::size_t>((i + 1) % shape.count)];
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (cross == 0)
            continue;
        const int side = cross > 0 ? 1 : -1;
        if (sign != 0 && side != sign)
            return false;
        sign = side;
    }
    return true;
}

// The face of the logo as a mask over the whole picture.
Image logo_mask()
{
    double units = -LETTER_GAP;
    for (const LogoLetter& letter : logo_letters)
        units += letter.width + LETTER_GAP - letter.kern;
    const int width = static_cast<int>(units * UNIT);
    const int left = (SCREEN_W - width - LOGO_HEIGHT / SLANT - DEPTH) / 2;

    Image mask(SCREEN_W, SCREEN_H);
    double letter_left = 0;
    for (const LogoLetter& letter : logo_letters) {
        letter_left -= letter.kern;
        for (int y = 0; y < LOGO_HEIGHT; ++y) {
            const int lean = (LOGO_HEIGHT - 1 - y) / SLANT;
            for (int x = 0; x < static_cast<int>(letter.width * UNIT) + 1; ++x) {
                const double ux = (x + 0.5) / UNIT;
                const double uy = (y + 0.5) / UNIT;
                for (int i = 0; i < letter.count; ++i)
                    if (ux <= letter.width && inside_shape(letter.shapes[static_cast<std::size_t>(i)], ux, uy))
                        mask.put(left + static_cast<int>(letter_left * UNIT) + x + lean, LOGO_TOP + y, 1);
            }
        }
        letter_left += letter.width + LETTER_GAP;
    }
    return mask;
}

bool set_at(const Image& mask, int x, int y) { return mask.inside(x, y) && mask.at(x, y) != 0; }

// Chrome: a dark-blue-to-white sky over a horizon, a brown-to-gold earth
// below it, as a mirror-polished letter reflects them.
std::int16_t chrome(int y_in_logo)
{
    const int half = LOGO_HEIGHT / 2;
    if (y_in_logo < half)
        return static_cast<std::int16_t>(LOGO_FACE + y_in_logo * 12 / half);
    return static_cast<std::int16_t>(LOGO_FACE + 12 + (y_in_logo - half) * 12 / half);
}

void draw_glint(Image& picture, int cx, int cy, int arm)
{
    for (int i = -arm; i <= arm; ++i) {
        const int d = i < 0 ? -i : i;
        const auto shade = static_cast<std::int16_t>(d <= 1 ? LOGO_FACE + 11 : LOGO_FACE + 11 - d);
        picture.put(cx + i, cy, shade);
        picture.put(cx, cy + i, shade);
    }
    picture.put(cx - 1, cy - 1, LOGO_FACE + 8);
    picture.put(cx + 1, cy - 1, LOGO_FACE + 8);
    picture.put(cx - 1, cy + 1, LOGO_FACE + 8);
    picture.put(cx + 1, cy + 1, LOGO_FACE + 8);
    picture.put(cx, cy, LOGO_GLINT);
}

} // namespace

Image title_picture()
{
    Image picture(SCREEN_W, SCREEN_H);
    const Image mask = logo_mask();

    // Extrusion first, deepest layer at the back.
    for (int k = DEPTH; k >= 1; --k)
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (set_at(mask, x - k, y - k))
                    picture.put(x, y, static_cast<std::int16_t>(LOGO_SIDE + 5 - k));

    // The face with a bevel: edges facing the light up and left are lit,
    // edges facing down and right fall into shade.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (!set_at(mask, x, y))
                continue;
            const int band = y - LOGO_TOP;
            std::int16_t v = chrome(band);
            const bool lit_edge = !set_at(mask, x, y - 1) || !set_at(mask, x - 1, y);
            const bool shade_edge = !set_at(mask, x, y + 1) || !set_at(mask, x + 1, y);
            if (lit_edge)
                v = static_cast<std::int16_t>(band < LOGO_HEIGHT / 2 ? LOGO_FACE + 11 : LOGO_FACE_LAST);
            else if (shade_edge)
                v = static_cast<std::int16_t>(band < LOGO_HEIGHT / 2 ? LOGO_FACE + 1 : LOGO_FACE + 13);
            picture.put(x, y, v);
        }

    // A dark outline around face and extrusion keeps the letters apart.
    Image shape(SCREEN_W, SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (picture.at(x, y) != 0)
                shape.put(x, y, 1);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (set_at(shape, x, y))
                continue;
            if (set_at(shape, x - 1, y) || set_at(shape, x + 1, y) || set_at(shape, x, y - 1) || set_at(shape, x, y + 1))
                picture.put(x, y, LOGO_OUTLINE);
        }

    // Glints on the polished corners.
    draw_glint(picture, 40, 9, 4);
    draw_glint(picture, 206, 8, 3);
    draw_glint(picture, 283, 27, 3);

    // A gold rule under the logo, brightest in the middle.
    for (int x = 16; x < SCREEN_W - 16; ++x) {
        const int from_middle = x < SCREEN_W / 2 ? SCREEN_W / 2 - x : x - SCREEN_W / 2;
        const int shade = GOLD_LAST - from_middle * (GOLD_LAST - GOLD) / (SCREEN_W / 2 - 16);
        picture.put(x, 55, static_cast<std::int16_t>(shade));
        picture.put(x, 56, static_cast<std::int16_t>(shade > GOLD + 4 ? shade - 4 : GOLD));
    }
    return picture;
}

} // namespace mkdata
