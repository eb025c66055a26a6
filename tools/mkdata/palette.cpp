#include "palette.h"

namespace mkdata {
namespace {

// Fills first..last with an even blend from one colour to the next.
void ramp(Palette& pal, int first, int last, Rgb from, Rgb to)
{
    const int steps = last - first;
    for (int i = 0; i <= steps; ++i) {
        const auto mix = [&](int a, int b) { return static_cast<std::uint8_t>(steps == 0 ? a : a + (b - a) * i / steps); };
        pal[static_cast<std::size_t>(first + i)] = {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
    }
}

void set(Palette& pal, int index, Rgb rgb) { pal[static_cast<std::size_t>(index)] = rgb; }

// One band of a ball: a 6-bit hue shaded from its dark rim through the hue
// itself to a near-white highlight.
void ball_band(Palette& pal, int first, Rgb hue)
{
    const auto scale = [](Rgb c, int num, int den) {
        return Rgb{static_cast<std::uint8_t>(c.r * num / den), static_cast<std::uint8_t>(c.g * num / den),
                   static_cast<std::uint8_t>(c.b * num / den)};
    };
    const auto towards_white = [](Rgb c, int num, int den) {
        return Rgb{static_cast<std::uint8_t>(c.r + (63 - c.r) * num / den),
                   static_cast<std::uint8_t>(c.g + (63 - c.g) * num / den),
                   static_cast<std::uint8_t>(c.b + (63 - c.b) * num / den)};
    };
    set(pal, first + 0, scale(hue, 3, 10));
    set(pal, first + 1, scale(hue, 5, 10));
    set(pal, first + 2, scale(hue, 7, 10));
    set(pal, first + 3, scale(hue, 9, 10));
    set(pal, first + 4, towards_white(hue, 2, 10));
    set(pal, first + 5, towards_white(hue, 5, 10));
    set(pal, first + 6, towards_white(hue, 9, 10));
    // The band's eighth entry is never drawn (codes stop at 94); the last
    // band's is the ship's outline.
}

} // namespace

Palette game_palette()
{
    Palette pal{};

    // Dark blues and greys for shading.
    set(pal, 1, {3, 3, 8});
    set(pal, 2, {6, 6, 14});
    set(pal, 3, {10, 10, 20});
    ramp(pal, 5, 8, {14, 14, 18}, {36, 36, 44});
    ramp(pal, 11, 14, {4, 8, 24}, {26, 38, 60});

    set(pal, col::SKULL_FLASH_LOW, {63, 6, 4});
    set(pal, col::BEAM_A, {63, 16, 48});
    set(pal, col::BEAM_B, {63, 50, 62});
    set(pal, col::WHITE, {63, 63, 63});

    // Bronze to gold: the announcement fades in through it, the wall posts
    // take its middle.
    ramp(pal, col::GOLD, 23, {8, 4, 0}, {50, 34, 6});
    ramp(pal, 23, col::GOLD_LAST, {50, 34, 6}, {63, 62, 40});

    set(pal, col::TEXT, {56, 58, 63});
    ramp(pal, col::GREY, col::GREY + 7, {8, 8, 9}, {58, 58, 60});

    set(pal, col::WALL_DARK, {18, 20, 26});
    set(pal, col::WALL_MID, {32, 36, 44});
    set(pal, col::WALL_LIGHT, {48, 52, 60});

    // Title logo: dark outline, purple extrusion, a chrome face that mirrors
    // a blue sky over a golden earth.
    set(pal, col::LOGO_OUTLINE, {4, 3, 10});
    ramp(pal, col::LOGO_SIDE, col::LOGO_SIDE + 5, {8, 5, 18}, {28, 20, 44});
    ramp(pal, col::LOGO_FACE, 55, {6, 10, 34}, {20, 34, 58});
    ramp(pal, 55, 61, {20, 34, 58}, {60, 63, 63});
    ramp(pal, 62, 66, {12, 6, 2}, {40, 22, 6});
    ramp(pal, 66, col::LOGO_FACE_LAST, {40, 22, 6}, {63, 58, 34});
    set(pal, col::LOGO_GLINT, {63, 63, 63});
    set(pal, col::SKULL_FLASH_HIGH, {63, 63, 40});

    // Caption letters: very dark ember to bright gold.
    const Rgb caption[7] = {{8, 2, 0}, {24, 6, 0}, {38, 12, 0}, {50, 22, 2}, {60, 36, 6}, {63, 50, 16}, {63, 62, 38}};
    for (int i = 0; i <= col::CAPTION_LAST - col::CAPTION; ++i)
        set(pal, col::CAPTION + i, caption[i]);

    // Fortress: cold stone, iron doors, gunmetal cannons, fire light.
    ramp(pal, col::STONE, col::STONE + 9, {6, 6, 10}, {40, 38, 46});
    set(pal, col::MORTAR, {3, 3, 5});
    ramp(pal, col::IRON, col::IRON + 6, {7, 8, 11}, {44, 46, 52});
    set(pal, col::RUST, {24, 10, 4});
    set(pal, col::RUST + 1, {40, 19, 6});
    ramp(pal, col::GUN, col::GUN + 5, {5, 5, 8}, {50, 52, 58});
    set(pal, col::GUN_GLOW, {30, 0, 10});
    set(pal, col::GUN_GLOW + 1, {54, 8, 30});
    set(pal, col::GUN_GLOW + 2, {63, 44, 58});
    set(pal, col::FIRE, {30, 8, 0});
    set(pal, col::FIRE + 1, {50, 20, 0});
    set(pal, col::FIRE + 2, {63, 40, 4});
    set(pal, col::FIRE + 3, {63, 60, 32});
    set(pal, col::BANNER, {30, 2, 4});
    set(pal, col::BANNER + 1, {50, 6, 8});
    set(pal, col::HAZARD, {52, 44, 4});
    set(pal, col::HAZARD + 1, {12, 10, 2});

    // Stars: 121 the fastest and brightest .. 125 the slowest and dimmest.
    set(pal, 120, {12, 12, 16});
    set(pal, 121, {63, 63, 63});
    set(pal, 122, {48, 50, 58});
    set(pal, 123, {36, 38, 48});
    set(pal, 124, {26, 28, 38});
    set(pal, 125, {17, 19, 28});
    set(pal, 126, {12, 12, 16});
    set(pal, 127, {12, 12, 16});

    // Ball bands for ball_hit 8, 16, ..., 56: a ball worn down shifts from
    // magenta through blue, cyan, green and yellow to red.
    const Rgb band_hue[7] = {{60, 8, 6}, {62, 30, 4}, {60, 54, 6}, {10, 54, 10}, {4, 50, 56}, {12, 22, 62}, {52, 10, 58}};
    for (int band = 0; band < 7; ++band)
        ball_band(pal, col::BALL_BANDS + band * 8, band_hue[band]);

    // Ship: blue-grey hull, cyan cockpit, red trim, engine glow, gunmetal.
    ramp(pal, col::SHIP, col::SHIP + 5, {4, 6, 12}, {54, 58, 63});
    set(pal, col::COCKPIT, {0, 16, 28});
    set(pal, col::COCKPIT + 1, {8, 40, 56});
    set(pal, col::COCKPIT + 2, {44, 62, 63});
    set(pal, col::SHIP_RED, {36, 4, 6});
    set(pal, col::SHIP_RED + 1, {60, 14, 10});
    set(pal, col::ENGINE, {50, 18, 0});
    set(pal, col::ENGINE + 1, {63, 46, 6});
    set(pal, col::ENGINE + 2, {63, 63, 44});
    set(pal, col::GUNMETAL, {16, 16, 20});
    set(pal, col::GUNMETAL + 1, {34, 34, 40});
    set(pal, col::FLASH, {63, 63, 52});

    // The closing message colours as the ending sets them.
    set(pal, col::ENDING_TEXT, {20, 20, 40});
    set(pal, col::ENDING_TEXT + 1, {25, 25, 50});
    set(pal, col::ENDING_TEXT + 2, {30, 30, 60});

    // Explosion: white core, yellow, orange, reds, embers, smoke.
    const Rgb fire[13] = {{63, 63, 63}, {63, 63, 40}, {63, 56, 14}, {63, 44, 4},  {62, 32, 2},
                          {56, 20, 0},  {44, 10, 0}, {30, 5, 0},   {18, 3, 0},   {32, 30, 30},
                          {23, 21, 22}, {14, 13, 15}, {63, 36, 20}};
    for (int i = 0; i < 13; ++i)
        set(pal, col::EXPLOSION + i, fire[i]);

    // Bomb: dark shell and a hot tip.
    set(pal, col::BOMB, {12, 9, 18});
    set(pal, col::BOMB + 1, {26, 22, 34});
    set(pal, col::BOMB + 2, {44, 40, 52});
    set(pal, col::BOMB + 3, {63, 10, 0});
    set(pal, col::BOMB + 4, {63, 52, 20});

    set(pal, col::GREEN, {0, 12, 2});
    set(pal, col::GREEN + 1, {4, 30, 8});
    set(pal, col::GREEN + 2, {10, 46, 14});
    set(pal, col::GREEN + 3, {28, 60, 28});
    set(pal, col::GREEN + 4, {48, 63, 46});
    set(pal, col::ORANGE, {20, 5, 0});
    set(pal, col::ORANGE + 1, {44, 16, 0});
    set(pal, col::ORANGE + 2, {62, 32, 0});
    set(pal, col::ORANGE + 3, {63, 50, 10});
    set(pal, col::ORANGE + 4, {63, 62, 42});
    set(pal, col::SHOT, {56, 63, 63});
    set(pal, col::SHOT + 1, {20, 56, 63});
    set(pal, col::SHOT + 2, {8, 26, 58});

    // Skull: bone from its dark outline to white, sockets lit red inside.
    set(pal, col::BONE, {12, 10, 8});
    set(pal, col::BONE + 1, {25, 21, 16});
    set(pal, col::BONE + 2, {35, 31, 24});
    set(pal, col::BONE + 3, {45, 41, 32});
    set(pal, col::BONE + 4, {53, 50, 41});
    set(pal, col::BONE + 5, {60, 58, 51});
    set(pal, col::BONE + 6, {63, 63, 60});
    set(pal, col::SOCKET, {8, 0, 0});
    set(pal, col::SOCKET + 1, {28, 0, 0});
    set(pal, col::SOCKET + 2, {48, 4, 2});
    set(pal, col::SOCKET + 3, {63, 22, 6});
    set(pal, col::SOCKET + 4, {63, 52, 24});
    set(pal, col::CRACK, {9, 6, 5});
    return pal;
}

Palette ending_palette()
{
    Palette pal{};
    using namespace endcol;
    // Night overhead, then indigo, purple, crimson and orange down to a
    // yellow glow at the horizon.
    ramp(pal, SKY, 8, {2, 2, 10}, {14, 8, 40});
    ramp(pal, 8, 16, {14, 8, 40}, {64, 18, 80});
    ramp(pal, 16, 24, {64, 18, 80}, {160, 28, 64});
    ramp(pal, 24, 32, {160, 28, 64}, {228, 80, 36});
    ramp(pal, 32, SKY_LAST, {228, 80, 36}, {255, 204, 108});
    ramp(pal, SUN, SUN + 5, {255, 124, 44}, {255, 255, 224});
    ramp(pal, CLOUD, CLOUD + 3, {36, 8, 40}, {116, 28, 72});
    ramp(pal, CLOUD + 4, CLOUD + 7, {168, 52, 64}, {255, 176, 112});
    ramp(pal, SEA, SEA + 7, {4, 4, 20}, {40, 14, 56});
    ramp(pal, SEA + 8, SEA + 15, {96, 28, 60}, {255, 196, 100});
    ramp(pal, ROCK, ROCK + 7, {5, 2, 9}, {52, 22, 40});
    ramp(pal, WALL, WALL + 7, {10, 5, 14}, {84, 44, 52});
    ramp(pal, FLAME, FLAME + 5, {64, 0, 0}, {216, 40, 0});
    ramp(pal, FLAME + 5, FLAME + 11, {216, 40, 0}, {255, 196, 24});
    ramp(pal, FLAME + 11, FLAME + 15, {255, 196, 24}, {255, 255, 232});
    ramp(pal, SMOKE, SMOKE + 7, {18, 11, 18}, {156, 108, 96});
    ramp(pal, HULL, HULL + 7, {10, 12, 26}, {204, 214, 236});
    ramp(pal, GLOW, GLOW + 3, {140, 44, 0}, {255, 255, 200});
    ramp(pal, STAR, STAR + 2, {80, 80, 112}, {232, 232, 255});
    return pal;
}

std::vector<std::uint8_t> kv1_pal_bytes(const Palette& palette)
{
    std::vector<std::uint8_t> bytes;
    for (const Rgb& c : palette)
        for (std::uint8_t v : {c.r, c.g, c.b}) {
            bytes.push_back(v); // little-endian 16-bit component
            bytes.push_back(0);
        }
    return bytes;
}

std::vector<std::uint8_t> kv2_pal_bytes(const Palette& palette)
{
    std::vector<std::uint8_t> bytes;
    for (const Rgb& c : palette)
        for (std::uint8_t v : {c.r, c.g, c.b})
            bytes.push_back(v);
    return bytes;
}

} // namespace mkdata
