/*
 * Lays out one tall picture, section by section from the top down, and saves it as a PNG.
 * write_preview keeps a running y that each section advances past its own height, so the order of
 * the blocks is the order on the sheet. Sprites and pictures stay palette indices in Image until
 * draw_image or draw_glyph turns them into RGB on the Canvas. The two mock-ups, title_as_shown and
 * fortress_as_played, are composed on copies at game size first and then enlarged like the other
 * pictures.
 */
#include "preview.h"

#include <string_view>
#include <vector>

#include "machine/cellfont.h"
#include "letters.h"
#include "pngfile.h"
#include "screens/titletext.h"
#include "shared/pickupkinds.h"

namespace mkdata {
namespace {

// Pixels are stored row by row, top first, and there must be width * height of them, since
// save_png writes them all out under those two sizes.
struct Canvas {
    int width;
    int height;
    std::vector<Rgb> pixels;

    Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    void put(int x, int y, Rgb c)
    {
        // Clipping here lets the drawing helpers run over an edge without checks of their own;
        // without it an x past the right edge would land at the start of the next row.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y * width + x)] = c;
    }
};

// Also the paper colour of the labels, so their 8 x 8 cells blend into the sheet.
constexpr Rgb sheet_colour = {30, 30, 38};
constexpr Rgb label_colour = {150, 150, 170};
// Transparent sprite cells show as a checker, so they are told from black.
constexpr Rgb checker_a = {58, 40, 64};
constexpr Rgb checker_b = {44, 30, 50};

// The game's 6-bit palette as the window shows it.
Rgb shown(const Palette& pal, int index)
{
    // The mask wraps a shifted index into the table's 256 entries: 260 reads entry 4.
    const Rgb c = pal[static_cast<std::size_t>(index & 255)];
    // Multiplying before dividing keeps the integer precision: 63 becomes 255 and 32 becomes 129,
    // where 32 / 63 first would give 0.
    return {static_cast<std::uint8_t>(c.r * 255 / 63), static_cast<std::uint8_t>(c.g * 255 / 63),
            static_cast<std::uint8_t>(c.b * 255 / 63)};
}

// The ending scales kv2.pal to 6 bits before it programs the palette.
Palette ending_as_programmed(const Palette& pal)
{
    // The result has to go through shown like the game palette: 255 becomes 63 here and 255 again
    // there. Raw 8-bit values would overflow a byte in shown, 255 giving 1032.
    Palette six_bit{};
    for (std::size_t i = 0; i < 256; ++i)
        six_bit[i] = {static_cast<std::uint8_t>(pal[i].r / 4), static_cast<std::uint8_t>(pal[i].g / 4),
                      static_cast<std::uint8_t>(pal[i].b / 4)};
    return six_bit;
}

// `offset` is added to every colour that is not -1 or 0 (how balls are drawn).
void draw_image(Canvas& canvas, const Image& image, int left, int top, int scale, const Palette& pal, int offset = 0)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int v = image.at(x, y);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const int px = left + x * scale + dx;
                    const int py = top + y * scale + dy;
                    // The checker is computed from sheet coordinates, not image ones, so its
                    // 3-pixel squares run on unbroken from one transparent pixel to the next.
                    if (v == TRANSPARENT)
                        canvas.put(px, py, ((px / 3 + py / 3) & 1) ? checker_a : checker_b);
                    else
                        canvas.put(px, py, shown(pal, v == 0 ? 0 : v + offset));
                }
        }
}

void draw_glyph(Canvas& canvas, int code, int left, int top, int scale, Rgb ink, Rgb paper)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 0x80 is the leftmost pixel of a glyph row, so the mask moves right with x.
            const bool set = (kv::cellfont[static_cast<std::size_t>(code)][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    canvas.put(left + x * scale + dx, top + y * scale + dy, set ? ink : paper);
        }
}

void label(Canvas& canvas, std::string_view text, int left, int top)
{
    // The cast to unsigned char keeps characters above 127 from becoming negative table indices.
    for (std::size_t i = 0; i < text.size(); ++i)
        draw_glyph(canvas, static_cast<unsigned char>(text[i]), left + static_cast<int>(i) * 8, top, 1, label_colour,
                   sheet_colour);
}

// Text as the game prints it in a text cell: the glyph in colour 31, the
// rest of the cell black. Columns and rows count from 1.
void print_at(Image& screen, int column, int row, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Column 12, row 25 starts at pixel 88, 192, so row 25 is the last that fits on a 200-row
        // screen.
        const int left = (column - 1 + static_cast<int>(i)) * 8;
        const int top = (row - 1) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // This row is the glyph's bit pattern and hides the parameter of the same name,
                // which top has already used.
                const std::uint8_t row = kv::cellfont[static_cast<unsigned char>(text[i])][static_cast<std::size_t>(y)];
                const bool set = (row & (0x80 >> x)) != 0;
                screen.put(left + x, top + y, static_cast<std::int16_t>(set ? col::TEXT : 0));
            }
    }
}

// Draws a sprite the way the game does: -1 leaves the screen alone.
void stamp(Image& screen, const Image& sprite, int left, int top)
{
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            if (sprite.at(x, y) != TRANSPARENT)
                screen.put(left + x, top + y, sprite.at(x, y));
}

// Letters advance 9 pixels and a space only leaves its gap. Unset pixels become transparent, so
// unlike print_at the picture behind stays visible between the strokes.
void caption(Image& screen, std::string_view text, int left, int top, int colour)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        Image glyph = letter(text[i]);
        for (std::int16_t& v : glyph.pixels)
            v = static_cast<std::int16_t>(v ? colour : TRANSPARENT);
        stamp(screen, glyph, left + static_cast<int>(i) * 9, top);
    }
}

// The title page as the attract loop shows it: key help, the two pickups
// beside their labels, the blinking caption in its lit phase.
Image title_as_shown(const Artwork& art)
{
    Image screen = art.title;
    // Clears the bottom 30 rows before any text goes in; done later, it would wipe the captions at
    // row 180.
    for (int y = 170; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            screen.put(x, y, 0);
    for (const kv::TitleLine& line : kv::TITLE_TEXT)
        print_at(screen, line.col, line.row, line.text);
    for (const kv::PickupKind& kind : kv::PICKUP_KINDS) {
        print_at(screen, kind.labelCol, kind.labelRow, kind.label);
        stamp(screen, pickup_image(art.sprites, kind.gift), kind.legendX, kind.legendY);
    }
    caption(screen, "INSERT", 110, 180, 80);
    caption(screen, "COIN", 170, 180, 80);
    return screen;
}

// The skull stage shortly after the doors opened: skulls, a lit beam, the
// ship and the status line.
Image fortress_as_played(const Artwork& art)
{
    Image screen = art.fortress;
    // The doors go black before the skulls are stamped. The skulls cover rows 30 to 55 and so
    // overlap the door rows from 52 on; the other order would cut off their lower ends.
    for (int y = DOOR_TOP; y <= DOOR_BOTTOM; ++y)
        for (const Span& d : doors)
            for (int x = d.x0; x <= d.x1; ++x)
                screen.put(x, y, 0);
    for (int x : skull_x)
        stamp(screen, art.sprites.skull, x, SKULL_START_Y + 12);
    // Two columns wide, 159 and 160, from the last row of the middle cannon's box down to row 175.
    for (int y = CANNON_BOTTOM; y <= BEAM_BOTTOM; ++y) {
        screen.put(beam_x[1], y, col::BEAM_B);
        screen.put(beam_x[1] + 1, y, col::BEAM_A);
    }
    stamp(screen, art.sprites.ship[0], 200, 150);
    caption(screen, "SCORE", 30, 191, 81);
    caption(screen, "LEVEL", 173, 191, 81);
    print_at(screen, 12, 25, "4250");
    print_at(screen, 30, 25, "15");
    stamp(screen, art.sprites.reserve_ship, 310, 192);
    stamp(screen, art.sprites.reserve_ship, 298, 192);
    return screen;
}

// Flattens the canvas to three bytes a pixel in the order red, green, blue, the layout Pixels
// expects for 3 channels.
bool save_png(const Canvas& canvas, const std::string& path)
{
    Pixels rgb{canvas.width, canvas.height, 3, {}};
    for (const Rgb& c : canvas.pixels)
        for (std::uint8_t v : {c.r, c.g, c.b})
            rgb.bytes.push_back(v);
    return write_png(rgb, path);
}

} // namespace

bool write_preview(const Artwork& art, const std::string& path)
{
    constexpr int margin = 12;
    constexpr int sprite_scale = 3;
    constexpr int picture_scale = 2;
    const Sprites& s = art.sprites;
    const Palette& pal = art.game;

    // Wide enough for two enlarged screens side by side with three margins: 24 + 1280 + 12 = 1316.
    // The height is only working room, cut to size at the end; it must exceed the sum of all
    // sections, because put drops whatever falls below it.
    Canvas canvas(2 * margin + 2 * SCREEN_W * picture_scale + margin, 2200, sheet_colour);
    int y = margin;

    label(canvas, "EXPLOSION 0..10", margin, y);
    y += 12;
    // Each frame takes 48 pixels plus a gap of 8, so frame 2 starts 112 pixels right of the
    // margin.
    for (std::size_t f = 0; f < s.explosion.size(); ++f)
        draw_image(canvas, s.explosion[f], margin + static_cast<int>(f) * (16 * sprite_scale + 8), y, sprite_scale, pal);
    y += 16 * sprite_scale + 12;

    label(canvas, "SHIP, RECOIL, SHOT, BOMB, EXTRA SHIP, EXTRA SHOT, RESERVE, SKULL", margin, y);
    y += 12;
    int x = margin;
    for (const Image& frame : s.ship) {
        draw_image(canvas, frame, x, y, sprite_scale, pal);
        x += 23 * sprite_scale + 12;
    }
    // Carries on from the x the ship frames left, each image advancing by its own width. The row
    // height below comes from the skull, the tallest at 26 rows.
    for (const Image* image : {&s.shot, &s.bomb, &s.extra_ship, &s.extra_shot, &s.reserve_ship, &s.skull}) {
        draw_image(canvas, *image, x, y, sprite_scale, pal);
        x += image->width * sprite_scale + 16;
    }
    y += 26 * sprite_scale + 12;

    label(canvas, "BALL AT BALL_HIT 8..56 (ONE HIT LEFT .. SEVEN), AND HIT WHITE", margin, y);
    y += 12;
    x = margin;
    for (int hit = 8; hit <= 56; hit += 8) {
        // The offset runs from 40 at hit 8 to 88 at hit 56. draw_image leaves 0 and transparent
        // pixels unshifted, so the black ring stays black at each strength.
        draw_image(canvas, s.ball, x, y, sprite_scale, pal, hit + 32);
        x += 14 * sprite_scale + 10;
    }
    Image white_ball = s.ball;
    // Works on a copy and stores a final colour instead of a code, which is why this ball is drawn
    // without an offset.
    for (std::int16_t& v : white_ball.pixels)
        if (v != TRANSPARENT && v != 0)
            v = col::WHITE;
    draw_image(canvas, white_ball, x, y, sprite_scale, pal);
    y += 14 * sprite_scale + 12;

    label(canvas, "LETTERS IN FILE ORDER, IN CAPTION COLOUR 81", margin, y);
    y += 12;
    x = margin;
    for (char name : letter_records) {
        Image glyph = letter(name);
        // Unset pixels become 0 rather than transparent, so each letter stands on a black cell
        // instead of the checker.
        for (std::int16_t& v : glyph.pixels)
            v = static_cast<std::int16_t>(v ? 81 : 0);
        draw_image(canvas, glyph, x, y, sprite_scale, pal);
        x += 8 * sprite_scale + 4;
    }
    y += 8 * sprite_scale + 12;

    label(canvas, "TITLE (ROWS 0..169 SHOWN)", margin, y);
    label(canvas, "FORTRESS (0 SHOWN BLACK)", margin * 2 + SCREEN_W * picture_scale, y);
    y += 12;
    // The stored picture is drawn whole, including the rows from 170 down that title_as_shown
    // blanks.
    draw_image(canvas, art.title, margin, y, picture_scale, pal);
    draw_image(canvas, art.fortress, margin * 2 + SCREEN_W * picture_scale, y, picture_scale, pal);
    y += SCREEN_H * picture_scale + 12;

    label(canvas, "TITLE AS SHOWN", margin, y);
    label(canvas, "FORTRESS AS PLAYED", margin * 2 + SCREEN_W * picture_scale, y);
    y += 12;
    draw_image(canvas, title_as_shown(art), margin, y, picture_scale, pal);
    draw_image(canvas, fortress_as_played(art), margin * 2 + SCREEN_W * picture_scale, y, picture_scale, pal);
    y += SCREEN_H * picture_scale + 12;

    label(canvas, "ENDING (KV2.PAL)", margin, y);
    label(canvas, "TEXT CELL FONT 0..255 IN COLOUR 31", margin * 3 + ENDING_W * picture_scale, y);
    y += 12;
    draw_image(canvas, art.ending, margin, y, picture_scale, ending_as_programmed(art.ending_colours));
    // Thirty-two glyphs to a row, 16 pixels each with a gap of 2: code 65 lands in column 1 of row
    // 2, counting from 0. The eight rows take 144 pixels, less than the ending picture beside
    // them, so that picture sets the section's height.
    for (int code = 0; code < 256; ++code)
        draw_glyph(canvas, code, margin * 3 + ENDING_W * picture_scale + (code % 32) * 18, y + (code / 32) * 18, 2,
                   shown(pal, col::TEXT), shown(pal, 0));
    y += ENDING_H * picture_scale + 12;

    // Both palettes, index 0 top left, sixteen to a row.
    label(canvas, "KV1.PAL", margin, y);
    label(canvas, "KV2.PAL AS THE ENDING PROGRAMS IT", margin + 16 * 14 + 24, y);
    y += 12;
    const Palette ending_six_bit = ending_as_programmed(art.ending_colours);
    // One pass fills both grids, the second 248 pixels further right. Index 17 is column 1, row 1
    // in each.
    for (int i = 0; i < 256; ++i)
        for (int dy = 0; dy < 12; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                canvas.put(margin + (i % 16) * 14 + dx, y + (i / 16) * 14 + dy, shown(pal, i));
                canvas.put(margin + 16 * 14 + 24 + (i % 16) * 14 + dx, y + (i / 16) * 14 + dy, shown(ending_six_bit, i));
            }
    y += 16 * 14 + margin;

    // Rows are stored top first and the width stays the same, so shortening the vector drops only
    // unused rows at the bottom. The height must be set before the resize, which reads it.
    canvas.height = y;
    canvas.pixels.resize(static_cast<std::size_t>(canvas.width * canvas.height));
    return save_png(canvas, path);
}

} // namespace mkdata
