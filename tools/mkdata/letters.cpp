/*
 * Turns capitals drawn as text into 8 x 8 pictures and packs them into the bytes of the caption
 * font. A request for one letter finds the band that holds it, parses that whole band and copies
 * out one cell. The packing makes such a request for each entry of letter_records, so the order
 * there is the order of the bytes.
 */
#include "letters.h"

#include <array>
#include <string>

#include "art.h"

namespace mkdata {
namespace {

// Heavy square capitals: two-pixel strokes in a 7 x 7 box, so the eighth
// column and row leave the air between the letters of a caption.
struct LetterBand {
    // The position of a letter here is the position of its cell in the art, so both must change
    // together.
    std::string_view names;
    const char* art;
};

const std::array<LetterBand, 3> bands = {{
    {"ABCDEFGH", R"(
.#####.. ######.. .######. ######.. #######. #######. .######. ##...##.
#######. #######. #######. #######. #######. #######. #######. ##...##.
##...##. ##...##. ##...... ##...##. ##...... ##...... ##...... ##...##.
##...##. ######.. ##...... ##...##. ######.. ######.. ##..###. #######.
#######. ##...##. ##...... ##...##. ##...... ##...... ##...##. ##...##.
##...##. #######. #######. #######. #######. ##...... #######. ##...##.
##...##. ######.. .######. ######.. #######. ##...... .######. ##...##.
........ ........ ........ ........ ........ ........ ........ ........
)"},
    {"IKLMNOPR", R"(
######.. ##...##. ##...... ##...##. ##...##. .#####.. ######.. ######..
######.. ##..###. ##...... ###.###. ###..##. #######. #######. #######.
..##.... ##.###.. ##...... #######. ####.##. ##...##. ##...##. ##...##.
..##.... #####... ##...... ##.#.##. ##.####. ##...##. #######. ######..
..##.... ##.###.. ##...... ##...##. ##..###. ##...##. ######.. ##.###..
######.. ##..###. #######. ##...##. ##...##. #######. ##...... ##..###.
######.. ##...##. #######. ##...##. ##...##. .#####.. ##...... ##...##.
........ ........ ........ ........ ........ ........ ........ ........
)"},
    {"STUVWYZ", R"(
.######. ######.. ##...##. ##...##. ##...##. ##..##.. #######.
#######. ######.. ##...##. ##...##. ##...##. ##..##.. #######.
##...... ..##.... ##...##. ##...##. ##...##. ##..##.. ....###.
.#####.. ..##.... ##...##. ##...##. ##.#.##. .####... ...###..
.....##. ..##.... ##...##. ###.###. #######. ..##.... ..###...
#######. ..##.... #######. .#####.. ###.###. ..##.... #######.
######.. ..##.... .#####.. ..###... ##...##. ..##.... #######.
........ ........ ........ ........ ........ ........ ........
)"},
}};

const Legend letter_ink = {{'.', 0}, {' ', 0}, {'#', 1}};

} // namespace

Image letter(char name)
{
    for (const LetterBand& band : bands) {
        const std::size_t at = band.names.find(name);
        if (at == std::string_view::npos)
            continue;
        // Cells are eight columns wide with one blank column between them and none after the last:
        // eight letters take 8 * 9 - 1 = 71 columns, the seven of the last band 62.
        const int band_width = static_cast<int>(band.names.size()) * 9 - 1;
        const Image sheet = parse_art(band.art, letter_ink, band_width, 8, "letters");
        Image glyph(8, 8);
        // A cell starts every nine columns: M is at 3 in its band, so its pixels come from columns
        // 27 to 34.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                glyph.put(x, y, sheet.at(static_cast<int>(at) * 9 + x, y));
        return glyph;
    }
    // Reached only when no band names the letter, as for J, Q, X or a lower-case letter.
    fail("letters: no picture for ", std::string(1, name).c_str());
}

std::vector<std::uint8_t> alfa_dat()
{
    // Grows to 24 records of 64 bytes, 1536 in all, each record row by row from the top.
    std::vector<std::uint8_t> out;
    for (char name : letter_records)
        for (std::int16_t v : letter(name).pixels)
            out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace mkdata
