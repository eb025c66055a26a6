#pragma once
// The game palette (kv1.pal) and the ending palette (kv2.pal), and the names
// of the indices our art is drawn in. Some indices have a role the game's
// rules depend on; those are marked as such.
#include <array>
#include <cstdint>
#include <vector>

namespace mkdata {

struct Rgb {
    std::uint8_t r, g, b;
};
using Palette = std::array<Rgb, 256>;

namespace col {
// Roles fixed by the game.
constexpr int BLACK = 0;          // the background; flashed grey, red, blue
constexpr int SKULL_FLASH_LOW = 4; // a hit skull with little life left
constexpr int BEAM_A = 9;         // the laser beams swap these every frame
constexpr int BEAM_B = 10;
constexpr int WHITE = 15;         // a ball that was hit
constexpr int GOLD = 16;          // 16..30: the fortress announcement fades through these
constexpr int GOLD_LAST = 30;
constexpr int TEXT = 31;          // text printed in text cells
constexpr int WALL_DARK = 40;     // door-wall body
constexpr int WALL_MID = 41;
constexpr int WALL_LIGHT = 42;
constexpr int SKULL_FLASH_HIGH = 74;
constexpr int CAPTION = 76;       // 76..82: caption letters, darkest to brightest
constexpr int CAPTION_LAST = 82;
constexpr int STAR_FIRST = 120;   // 120..127 belong to the stars: nothing else uses them
constexpr int STAR_LAST = 127;
constexpr int BALL_BANDS = 128;   // 128..182: seven bands of eight, one per strength
constexpr int ENDING_TEXT = 200;  // 200..202: the closing message, set by the ending

// Greys for shading (32 darkest .. 39 lightest).
constexpr int GREY = 32;

// Title logo: outline and extrusion darks, then the chrome gradient from the
// top of a letter to its foot, and a glint.
constexpr int LOGO_OUTLINE = 43;
constexpr int LOGO_SIDE = 44;      // 44..49 extrusion, dark to light
constexpr int LOGO_FACE = 50;      // 50..73: sky half 50..61, earth half 62..73
constexpr int LOGO_FACE_LAST = 73;
constexpr int LOGO_GLINT = 75;

// Fortress picture (all stand in front of bombs).
constexpr int STONE = 83;          // 83..92 stone, darkest to lightest
constexpr int MORTAR = 93;
constexpr int IRON = 94;           // 94..100 door iron, darkest to lightest
constexpr int RUST = 101;          // 101..102
constexpr int GUN = 103;           // 103..108 cannon metal, darkest to lightest
constexpr int GUN_GLOW = 109;      // 109..111 the cannon's charging lens, dark to bright
constexpr int FIRE = 112;          // 112..115 window and brazier glow, dark to bright
constexpr int BANNER = 116;        // 116..117 red banners
constexpr int HAZARD = 118;        // yellow warning stripes on the doors

// Ball sprite codes: drawn in code + ball_hit + 32, so 88..94 land on the
// seven shades of the band of the ball's strength.
constexpr int BALL_CODE = 88;      // 88 dark rim .. 94 highlight

// Ship and its icons.
constexpr int SHIP = 183;          // 183..188 hull, darkest to lightest
constexpr int COCKPIT = 189;       // 189..191
constexpr int SHIP_RED = 192;      // 192..193
constexpr int ENGINE = 194;        // 194..196 glow, dark orange to white hot
constexpr int GUNMETAL = 197;      // 197..198
constexpr int FLASH = 199;         // muzzle flash

constexpr int EXPLOSION = 203;     // 203..215 white core, yellows, oranges, reds, embers, smoke, sparks
constexpr int BOMB = 216;          // 216..220 as shown; stored two lower
constexpr int GREEN = 221;         // 221..225 extra-ship pickup, outline to highlight
constexpr int ORANGE = 226;        // 226..230 extra-shot pickup, outline to highlight
constexpr int SHOT = 231;          // 231..233 shot streak, core to tail
constexpr int BONE = 236;          // 236..242 skull bone, outline to white
constexpr int SOCKET = 243;        // 243..247 eye socket, black to glowing core
constexpr int CRACK = 248;
} // namespace col

Palette game_palette();   // kv1.pal, components 0..63
Palette ending_palette(); // kv2.pal, components 0..255

std::vector<std::uint8_t> kv1_pal_bytes(const Palette& palette);
std::vector<std::uint8_t> kv2_pal_bytes(const Palette& palette);

// Ending picture indices (kv2.pal), see ending_palette().
namespace endcol {
constexpr int SKY = 1;        // 1..40 sky from night at the top to the glow at the horizon
constexpr int SKY_LAST = 40;
constexpr int SUN = 41;       // 41..46 sun, rim to core
constexpr int CLOUD = 47;     // 47..54 clouds, dark underside to lit edge
constexpr int SEA = 55;       // 55..70 water, dark to glittering
constexpr int ROCK = 71;      // 71..78 the fortress rock in silhouette
constexpr int WALL = 79;      // 79..86 fortress walls against the sky
constexpr int FLAME = 87;     // 87..102 fire, dark red to white
constexpr int SMOKE = 103;    // 103..110 smoke, dark to light
constexpr int HULL = 111;     // 111..118 the ship
constexpr int GLOW = 119;     // 119..122 engine glow
constexpr int STAR = 123;     // 123..125 the first stars of the night
} // namespace endcol

} // namespace mkdata
