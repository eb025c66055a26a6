// What the game's rules ask of our art and files, checked on what mkdata
// writes: sizes and layouts, palette roles, sprites that erase their own
// trails, ball colours at every strength, and a fortress whose doors,
// cannons and skull paths are where the game works on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "assets/spritelayout.h"
#include "game/datafiles.h"
#include "machine/cellfont.h"
#include "icon.h"
#include "letters.h"
#include "palette.h"
#include "pictures.h"
#include "sprites.h"

namespace mkdata {
namespace {

// Weights 3, 6 and 1, near to how strongly the eye takes red, green and blue. With components up
// to 63 the brightest is 630.
int brightness(Rgb c) { return c.r * 3 + c.g * 6 + c.b; }

int brightness(const Palette& p, int index) { return brightness(p[static_cast<std::size_t>(index)]); }

bool is_star_colour(int v) { return v >= col::STAR_FIRST && v <= col::STAR_LAST; }

// Built on first use and then shared by the tests, which only read it.
const Sprites& sprites()
{
    static const Sprites s = make_sprites();
    return s;
}

// ------------------------------------------------------------ file layouts

TEST(Files, HaveTheSizesTheGameReads)
{
    EXPECT_EQ(sprites_dat(sprites()).size(), kv::SPRITES_SIZE);
    EXPECT_EQ(alfa_dat().size(), kv::ALFA_SIZE);
    EXPECT_EQ(kv1_pal_bytes(game_palette()).size(), kv::KV1_PAL_SIZE);
    EXPECT_EQ(kv2_pal_bytes(ending_palette()).size(), kv::KV2_PAL_SIZE);
    // The three pictures are counted together because one size covers them all.
    EXPECT_EQ(title_picture().pixels.size() + fortress_picture().pixels.size() + ending_picture().pixels.size(), kv::SCENES_SIZE);
}

TEST(Files, SpriteFileHoldsEachBankAtItsOffset)
{
    // The offsets are worked out by hand here, so a bank moved, or rows and columns swapped in the
    // writer, shows up. Note that at() takes the column first, the file the row first.
    const std::vector<std::uint8_t> dat = sprites_dat(sprites());
    const Sprites& s = sprites();
    // Explosion frame 3, row 7, column 8 (frame, then row, then column).
    EXPECT_EQ(dat[kv::EXPL_AT + 3 * 256 + 7 * 16 + 8], s.explosion[3].at(8, 7));
    // Ship frame 1 begins 506 bytes in, after 22 rows of 23. Row 10, column 11 lies 241 bytes
    // further.
    EXPECT_EQ(dat[kv::SHIP_AT + 506 + 10 * 23 + 11], s.ship[1].at(11, 10));
    EXPECT_EQ(dat[kv::SHOT_AT + 19], s.shot.at(19, 0));
    EXPECT_EQ(dat[kv::XSHOT_AT + 5 * 10 + 5], s.extra_shot.at(5, 5));
    // Skull and ball codes are little-endian int16: -1 is FF FF.
    EXPECT_EQ(dat[kv::SKULL_AT], 0xFF);
    EXPECT_EQ(dat[kv::SKULL_AT + 1], 0xFF);
    // Two bytes a pixel: row 7, column 7 of a ball 14 wide is pixel 105, at byte 210 of its bank.
    const std::size_t ball_centre = kv::BALL_AT + (7 * 14 + 7) * 2;
    EXPECT_EQ(dat[ball_centre], s.ball.at(7, 7));
    // The high byte, zero as long as the code stays under 256.
    EXPECT_EQ(dat[ball_centre + 1], 0);
    // Byte 71 is row 7, column 8 in rows of 9.
    EXPECT_EQ(dat[kv::SMSHIP_AT + 71], s.reserve_ship.at(8, 7));
}

TEST(Files, BombBytesAreStoredTwoBelowTheColourShown)
{
    const std::vector<std::uint8_t> dat = sprites_dat(sprites());
    for (int i = 0; i < 18; ++i) {
        const int shown = sprites().bomb.pixels[static_cast<std::size_t>(i)];
        const int stored = dat[kv::BOMB_AT + static_cast<std::size_t>(i)];
        // A stored 0 stands for 0 and is not shifted. Colour 1 would be stored as 255, since 257 %
        // 256 is 1, but colour 2 would be stored as 0 and be lost, so the bomb must not use it.
        EXPECT_EQ(stored == 0 ? 0 : (stored + 2) % 256, shown) << "bomb byte " << i;
    }
}

TEST(Files, PalettesAreInTheirComponentRanges)
{
    const std::vector<std::uint8_t> kv1 = kv1_pal_bytes(game_palette());
    // Each component takes two bytes, low then high, hence steps of two. A value up to 63 leaves
    // the high byte zero.
    for (std::size_t i = 0; i < kv1.size(); i += 2) {
        EXPECT_LE(kv1[i], 63) << "kv1 component " << i / 2;
        EXPECT_EQ(kv1[i + 1], 0) << "kv1 component " << i / 2;
    }
    const Palette ending = ending_palette();
    // This palette has one byte a component, so green of colour 41 is byte 124.
    EXPECT_EQ(kv2_pal_bytes(ending)[3 * 41 + 1], ending[41].g);
}

// ------------------------------------------------------------ palette roles

TEST(Palette, FixedRolesLookTheirPart)
{
    const Palette p = game_palette();
    EXPECT_EQ(brightness(p[0]), 0);
    // The weakest of the three components is tested, so a strong single hue does not pass for
    // readable text.
    EXPECT_GE(std::min({p[col::TEXT].r, p[col::TEXT].g, p[col::TEXT].b}), 48) << "text must read on black";
    EXPECT_EQ(brightness(p[col::WHITE]), 63 * 10);
    EXPECT_NE(brightness(p[col::BEAM_A]), brightness(p[col::BEAM_B])) << "the beams flicker between 9 and 10";
    EXPECT_GT(p[col::SKULL_FLASH_LOW].r, 2 * p[col::SKULL_FLASH_LOW].g) << "the last hits flash red";
    // Each entry is compared with the one before it, so two equal neighbours fail as well as a
    // step down.
    for (int i = col::CAPTION + 1; i <= col::CAPTION_LAST; ++i)
        EXPECT_GT(brightness(p, i), brightness(p, i - 1)) << "caption ramp at " << i;
    for (int i = 17; i <= 30; ++i)
        EXPECT_GT(brightness(p, i), brightness(p, i - 1)) << "fade ramp at " << i;
    // Runs the other way: 121 is the brightest and 125 the dimmest.
    for (int i = 122; i <= 125; ++i)
        EXPECT_LT(brightness(p, i), brightness(p, i - 1)) << "slower stars are dimmer";
    EXPECT_LT(brightness(p[col::WALL_DARK]), brightness(p[col::WALL_MID]));
    EXPECT_LT(brightness(p[col::WALL_MID]), brightness(p[col::WALL_LIGHT]));
    EXPECT_EQ(brightness(ending_palette()[0]), 0) << "the ending's surroundings stay black";
}

// ------------------------------------------------------------ sprites

// All pixels of a sprite that the game draws as colours.
std::set<int> colours_of(const Image& image)
{
    // Only codes above 0 are kept, so black and transparent pixels do not count as colours.
    std::set<int> used;
    for (std::int16_t v : image.pixels)
        if (v > 0)
            used.insert(v);
    return used;
}

TEST(Sprites, NothingDrawnOverTheStarsUsesStarColours)
{
    const Sprites& s = sprites();
    // The ball is left out on purpose: its pixels are codes that shift with its strength, not
    // colours, and the next test checks where they land.
    std::vector<const Image*> all = {&s.shot,  &s.bomb,         &s.extra_ship, &s.extra_shot,
                                     &s.skull, &s.reserve_ship, &s.ship[0],    &s.ship[1]};
    for (const Image& frame : s.explosion)
        all.push_back(&frame);
    for (const Image* image : all)
        for (int v : colours_of(*image))
            EXPECT_FALSE(is_star_colour(v)) << "colour " << v;
}

TEST(Sprites, BallLandsInItsStrengthsBandAtEveryStrength)
{
    for (int hit = 8; hit <= 56; hit += 8) {
        // One band of eight for each strength: hit 8 begins at BALL_BANDS, hit 56 at BALL_BANDS +
        // 48.
        const int band = col::BALL_BANDS + (hit / 8 - 1) * 8;
        std::set<int> shades;
        for (std::int16_t v : sprites().ball.pixels) {
            if (v == TRANSPARENT || v == 0)
                continue;
            // The hit and the band both go up by 8 at a time, so a code that lands right at one
            // strength keeps its place in the band at the next. The sum wraps at 256 like a byte.
            const int shown = (v + hit + 32) % 256;
            EXPECT_GE(shown, band) << "ball_hit " << hit;
            // Seven of the band's eight entries may be used; the last is not the ball's.
            EXPECT_LE(shown, band + 6) << "ball_hit " << hit;
            shades.insert(shown);
        }
        EXPECT_GE(shades.size(), 6u) << "a glossy ball needs its shades, ball_hit " << hit;
    }
}

// A sprite that moves one pixel in the given directions must cover its old
// picture with its new one: every coloured pixel's neighbours in those
// directions are drawn too (black where the sprite ends).
void expect_erases_own_trail(const Image& image, std::initializer_list<std::pair<int, int>> steps, const char* name)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == TRANSPARENT || image.at(x, y) == 0)
                continue;
            for (auto [dx, dy] : steps) {
                // After a step the pixel at x, y lies under the sprite's own pixel x - dx, y - dy:
                // for a step of 1, 0 the old pixel 5, 3 is covered by 4, 3. Black covers,
                // transparent does not, and a coloured pixel on the border fails for a step that
                // leads away from it.
                const bool covered = image.inside(x - dx, y - dy) && image.at(x - dx, y - dy) != TRANSPARENT;
                EXPECT_TRUE(covered) << name << " pixel " << x << "," << y << " is left behind by a step " << dx << "," << dy;
            }
        }
}

TEST(Sprites, BallRingErasesItsTrailInEveryDirection)
{
    // All eight neighbours, so the coloured disc needs a black ring right round it. The corners
    // must still be transparent, or a plain black square would do.
    expect_erases_own_trail(sprites().ball, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}, "ball");
    EXPECT_EQ(sprites().ball.at(0, 0), TRANSPARENT);
    EXPECT_EQ(sprites().ball.at(13, 13), TRANSPARENT);
}

TEST(Sprites, SkullErasesItsTrailUpAndDown)
{
    const Image& skull = sprites().skull;
    expect_erases_own_trail(skull, {{0, 1}, {0, -1}}, "skull");
    // And the caps are black, so the step leaves black behind, not bone.
    for (int x = 0; x < skull.width; ++x) {
        int top = 0;
        while (top < skull.height && skull.at(x, top) == TRANSPARENT)
            ++top;
        // A column with nothing in it is skipped, which also keeps the search from the bottom from
        // running off the top: past this point some pixel in the column is drawn.
        if (top == skull.height)
            continue;
        int bottom = skull.height - 1;
        while (skull.at(x, bottom) == TRANSPARENT)
            --bottom;
        EXPECT_EQ(skull.at(x, top), 0) << "skull column " << x;
        EXPECT_EQ(skull.at(x, bottom), 0) << "skull column " << x;
    }
}

TEST(Sprites, ShipKeepsBlackSidesAndGunsAtTheShotColumns)
{
    for (const Image& frame : sprites().ship)
        for (int y = 0; y < frame.height; ++y) {
            // The ship is 23 wide, so columns 0 and 22 are its outer edges. They must be black,
            // not transparent, in both frames.
            EXPECT_EQ(frame.at(0, y), 0) << "row " << y;
            EXPECT_EQ(frame.at(22, y), 0) << "row " << y;
        }
    // The barrels stand at columns 2 and 20 just below where a shot is first
    // drawn (rows 5..7 of the ship).
    EXPECT_NE(sprites().ship[0].at(2, 8), 0);
    EXPECT_NE(sprites().ship[0].at(20, 8), 0);
    // Only frame 1 is asked for a flash, four rows above where the barrels are checked.
    EXPECT_NE(sprites().ship[1].at(2, 4), 0) << "muzzle flash";
}

TEST(Sprites, ShotUsesOnlyItsTwoStreakColumns)
{
    const Image& shot = sprites().shot;
    // Works both ways: columns 2 and 19 must be drawn in all three rows, and every other pixel
    // must be 0.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(shot.at(x, y) != 0, x == 2 || x == 19) << x << "," << y;
}

TEST(Sprites, BombWipesItsOwnTopRowAsItFalls)
{
    // Row 0 has to be drawn black, not left transparent: one step down puts it over the old second
    // row.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(sprites().bomb.at(x, 0), 0);
    EXPECT_GE(colours_of(sprites().bomb).size(), 3u);
}

TEST(Sprites, ExplosionGrowsAndBurnsOut)
{
    const auto lit = [](const Image& frame) {
        return std::count_if(frame.pixels.begin(), frame.pixels.end(), [](std::int16_t v) { return v != 0; });
    };
    const std::vector<Image>& e = sprites().explosion;
    // Must be an ASSERT, since frames up to 10 are indexed below.
    ASSERT_EQ(e.size(), 11u);
    EXPECT_LT(lit(e[0]), lit(e[2]));
    EXPECT_LT(lit(e[2]), lit(e[4]));
    EXPECT_LT(lit(e[10]), 20) << "the last stored frame is almost empty";
    EXPECT_EQ(e[0].at(7, 7), col::EXPLOSION) << "a white core first";
}

// ------------------------------------------------------------ letters and font

TEST(Letters, LeaveAirRightAndBelowAndBothZsMatch)
{
    const std::vector<std::uint8_t> dat = alfa_dat();
    // 24 records of 8 by 8 pixels, numbered from 1 in the messages but from 0 in the offsets.
    for (std::size_t record = 0; record < 24; ++record) {
        int ink = 0;
        for (int i = 0; i < 64; ++i) {
            const bool set = dat[record * 64 + static_cast<std::size_t>(i)] != 0;
            ink += set;
            // Column 7 and row 7 stay empty, so a letter has 7 by 7 pixels to use and neighbours
            // do not touch.
            if (i % 8 == 7 || i >= 56) {
                EXPECT_FALSE(set) << "record " << record + 1 << " pixel " << i;
            }
        }
        EXPECT_GT(ink, 16) << "record " << record + 1;
    }
    // Records 17 and 23 are compared byte for byte, so a change to one Z must be made to the
    // other.
    EXPECT_TRUE(std::equal(dat.begin() + 17 * 64, dat.begin() + 18 * 64, dat.begin() + 23 * 64));
    EXPECT_EQ(letter_records[17], 'Z');
    EXPECT_EQ(letter_records[23], 'Z');
}

TEST(CellFont, PrintableGlyphsAreDistinctAndBlanksBlank)
{
    const std::array<std::uint8_t, 8> blank{};
    EXPECT_EQ(kv::cellfont[0], blank);
    EXPECT_EQ(kv::cellfont[' '], blank);
    std::set<std::array<std::uint8_t, 8>> seen;
    // Starts after the space. A glyph already in the set makes insert report false, which is how a
    // repeat is found.
    for (int c = 33; c <= 255; ++c) {
        EXPECT_NE(kv::cellfont[static_cast<std::size_t>(c)], blank) << "code " << c;
        EXPECT_TRUE(seen.insert(kv::cellfont[static_cast<std::size_t>(c)]).second) << "code " << c << " repeats a glyph";
    }
    EXPECT_EQ(kv::cellfont['0'][0], 0x7C); // .#####..
}

// ------------------------------------------------------------ pictures

bool in_skull_column(int x)
{
    // The column after the last is outside here, while a door's x1 below still belongs to the
    // door.
    return std::any_of(skull_x.begin(), skull_x.end(), [x](int s) { return x >= s && x < s + SKULL_W; });
}

bool in_door(int x, int y)
{
    return y >= DOOR_TOP && y <= DOOR_BOTTOM &&
           std::any_of(doors.begin(), doors.end(), [x](Span d) { return x >= d.x0 && x <= d.x1; });
}

TEST(Fortress, DoorsFillExactlyTheRowsTheGameOpens)
{
    const Image f = fortress_picture();
    // Every pixel of a door must be drawn, with no black gap, so art with black detail inside a
    // door fails.
    for (const Span& d : doors)
        for (int y = DOOR_TOP; y <= DOOR_BOTTOM; ++y)
            for (int x = d.x0; x <= d.x1; ++x)
                EXPECT_NE(f.at(x, y), 0) << "door pixel " << x << "," << y;
    // Right above and below a door, in the skull columns, there is nothing.
    for (int x : skull_x) {
        // One column, 12 pixels into each path, stands for the whole width here; the next test
        // goes over the rest.
        EXPECT_EQ(f.at(x + 12, DOOR_TOP - 1), 0);
        EXPECT_EQ(f.at(x + 12, DOOR_BOTTOM + 1), 0);
    }
}

TEST(Fortress, SkullPathsAreEmptyButForTheDoors)
{
    const Image f = fortress_picture();
    // Stops at row 149; the test after this one wants all rows from 150 down empty.
    for (int y = WALL_TOP; y < 150; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (in_skull_column(x) && !in_door(x, y)) {
                EXPECT_EQ(f.at(x, y), 0) << "skull path " << x << "," << y;
            }
}

TEST(Fortress, BelowTheCannonsOnlyTheOuterTowers)
{
    const Image f = fortress_picture();
    for (int y = CANNON_BOTTOM + 1; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const bool tower = (x <= LEFT_TOWER_END || x >= RIGHT_TOWER_START) && y <= TOWER_FOOT;
            if (!tower) {
                EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
            }
        }
    // From here even the towers must have ended, so TOWER_FOOT cannot reach row 150 while they are
    // drawn.
    for (int y = 150; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
}

TEST(Fortress, CannonsFillTheirBoxesAndLeaveTheBeamRowClear)
{
    const Image f = fortress_picture();
    for (std::size_t i = 0; i < cannons.size(); ++i) {
        int drawn = 0;
        for (int y = CANNON_TOP; y <= CANNON_BOTTOM; ++y)
            for (int x = cannons[i].x0; x <= cannons[i].x1; ++x)
                drawn += f.at(x, y) != 0;
        // More than 102 pixels, a third of 18 by 17, so a cannon may have gaps but not be a mere
        // outline of a few dots.
        EXPECT_GT(drawn, 18 * 17 / 3) << "cannon " << i + 1;
        // The muzzle is right above the beam columns; the row the beams
        // start in is drawn and blacked by the game.
        EXPECT_NE(f.at(beam_x[i], CANNON_BOTTOM - 1), 0) << "cannon " << i + 1;
        // The beam is two pixels wide, beam_x and the column after it, and both must be black in
        // the bottom row while the row above is drawn.
        EXPECT_EQ(f.at(beam_x[i], CANNON_BOTTOM), 0) << "cannon " << i + 1;
        EXPECT_EQ(f.at(beam_x[i] + 1, CANNON_BOTTOM), 0) << "cannon " << i + 1;
    }
    // Between the cannons, under the doors, the skulls come out: empty.
    for (int y = CANNON_TOP; y <= CANNON_BOTTOM; ++y)
        for (int x = LEFT_TOWER_END + 1; x < RIGHT_TOWER_START; ++x) {
            // Anything drawn between the towers has to be inside a pillar's span, cannons
            // included: moving a cannon means checking its pillar too.
            const bool pillar = std::any_of(pillars.begin(), pillars.end(), [x](Span p) { return x >= p.x0 && x <= p.x1; });
            if (!pillar) {
                EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
            }
        }
}

TEST(Fortress, BattlementsAboveTheSkulls)
{
    const Image f = fortress_picture();
    int stone = 0;
    for (int y = 0; y < WALL_TOP; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            stone += f.at(x, y) != 0;
    // At least three quarters of the rows above WALL_TOP are stone, which leaves a quarter for the
    // gaps between the battlements.
    EXPECT_GT(stone, SCREEN_W * WALL_TOP * 3 / 4);
    for (int v : colours_of(f))
        EXPECT_FALSE(is_star_colour(v)) << "colour " << v;
}

TEST(Title, LogoOnTopAndTheRestBlackForTextAndStars)
{
    const Image t = title_picture();
    int logo = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            logo += t.at(x, y) != 0;
    EXPECT_GT(logo, 4000);
    // Black from row 60 to the bottom without exception, so a taller logo needs this limit and the
    // 60 above changed together.
    for (int y = 60; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            EXPECT_EQ(t.at(x, y), 0) << x << "," << y;
    for (int v : colours_of(t))
        EXPECT_FALSE(is_star_colour(v)) << "colour " << v;
}

TEST(Ending, TopRowsStayDarkUnderTheClosingMessage)
{
    const Image e = ending_picture();
    const Palette p = ending_palette();
    // The third line of the message, two-pass letters at screen rows 50..59,
    // crosses picture rows 3..12 (the picture stands at row 47); its letters
    // are a dim blue.
    for (int y = 0; y <= 12; ++y)
        for (int x = 0; x < ENDING_W; ++x)
            EXPECT_LT(brightness(p, e.at(x, y)), 400) << x << "," << y;
    // The picture must keep off these three entries, or parts of it would change colour along with
    // the text.
    for (int v : colours_of(e))
        EXPECT_TRUE(v < col::ENDING_TEXT || v > col::ENDING_TEXT + 2) << "the ending sets 200..202 itself";
    EXPECT_GT(colours_of(e).size(), 60u);
}

// ------------------------------------------------------------ desktop icon

TEST(Icon, ARoundedBlackSquareWithTheShipWhole)
{
    const Image icon = icon_picture(sprites());
    ASSERT_EQ(icon.width, ICON_SIZE);
    ASSERT_EQ(icon.height, ICON_SIZE);
    const int last = ICON_SIZE - 1;
    // The four corners are cut away, while the middles of the top and both sides below must be
    // filled: rounded, but still reaching the edges.
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(icon.at(x, y), TRANSPARENT) << x << "," << y;
    for (auto [x, y] : {std::pair{ICON_SIZE / 2, 0}, {0, ICON_SIZE / 2}, {last, ICON_SIZE / 2}})
        EXPECT_NE(icon.at(x, y), TRANSPARENT) << x << "," << y;
    // Every coloured pixel of the ship is there, none cut by the ball or a corner.
    const Image& ship = sprites().ship[0];
    int shown = 0;
    for (int y = 0; y < ship.height; ++y)
        for (int x = 0; x < ship.width; ++x)
            if (ship.at(x, y) != 0) {
                // The ship stands 5 columns in from the left with its last row on the icon's last
                // row. Only its pixels that are not 0 are compared, so other things may show where
                // the ship is black.
                EXPECT_EQ(icon.at(5 + x, ICON_SIZE - ship.height + y), ship.at(x, y)) << x << "," << y;
                ++shown;
            }
    // Without this an empty ship would pass, as the loop would have compared nothing.
    EXPECT_GT(shown, 100);
}

} // namespace
} // namespace mkdata
