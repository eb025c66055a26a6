#include "icon.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pngfile.h"

namespace mkdata {

namespace {

constexpr int CORNER = 4;  // radius of the square's rounded corners
constexpr int RED_BALL = 8 + 32; // a ball drawn at ball_hit 8: its last hit

// Draws a sprite as the game does (-1 leaves what is below, `offset` is
// added to the colours of a ball), or with its black border left out.
void stamp(Image& icon, const Image& sprite, int left, int top, int offset = 0, bool border = true)
{
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            const int v = sprite.at(x, y);
            if (v != TRANSPARENT && (border || v != 0))
                icon.put(left + x, top + y, static_cast<std::int16_t>(v == 0 ? 0 : v + offset));
        }
}

bool outside_corner(int x, int y)
{
    const int cx = x < CORNER ? CORNER : x >= ICON_SIZE - CORNER ? ICON_SIZE - CORNER - 1 : x;
    const int cy = y < CORNER ? CORNER : y >= ICON_SIZE - CORNER ? ICON_SIZE - CORNER - 1 : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) > CORNER * CORNER;
}

} // namespace

Image icon_picture(const Sprites& sprites)
{
    Image icon(ICON_SIZE, ICON_SIZE, col::BLACK);
    struct Star { int x, y, colour; };
    for (Star s : {Star{3, 4, 121}, Star{12, 2, 124}, Star{9, 12, 123}, Star{28, 18, 122},
                   Star{2, 21, 125}, Star{14, 7, 125}, Star{30, 26, 124}})
        icon.put(s.x, s.y, static_cast<std::int16_t>(s.colour));
    stamp(icon, sprites.ball, 16, 1, RED_BALL);
    // Two shots on their way up from the left gun.
    const int ship_x = 5;
    const int ship_y = ICON_SIZE - 22;
    for (int top : {1, 7})
        for (int y = 0; y < sprites.shot.height; ++y)
            icon.put(ship_x + 2, top + y, sprites.shot.at(2, y));
    stamp(icon, sprites.ship[0], ship_x, ship_y, 0, false); // its border would cut the ball
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x)
            if (outside_corner(x, y))
                icon.put(x, y, TRANSPARENT);
    return icon;
}

bool write_icons(const Image& icon, const Palette& game, const std::string& dir)
{
    Pixels rgba{icon.width, icon.height, 4, {}};
    for (std::int16_t v : icon.pixels) {
        const Rgb c = game[static_cast<std::size_t>(v == TRANSPARENT ? 0 : v)];
        for (int channel : {c.r, c.g, c.b})
            rgba.bytes.push_back(static_cast<std::uint8_t>(channel * 255 / 63));
        rgba.bytes.push_back(v == TRANSPARENT ? 0 : 255);
    }
    bool ok = true;
    for (int size : {32, 64, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = std::filesystem::path(dir) / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        if (error) {
            std::fprintf(stderr, "mkdata: cannot create %s: %s\n", apps.string().c_str(), error.message().c_str());
            ok = false;
            continue;
        }
        ok = write_png(enlarge(rgba, size / ICON_SIZE), (apps / "kveltrim.png").string()) && ok;
    }
    return ok;
}

} // namespace mkdata
