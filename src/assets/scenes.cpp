#include "assets/scenes.h"

namespace kv {

namespace {

// Where the pictures lie in the scene file.
constexpr std::size_t FORTRESS_AT = 64000;
constexpr std::size_t ENDING_AT = 128000;
constexpr int ENDING_W = 131;
constexpr int ENDING_H = 106;
constexpr int ENDING_X = 95;
constexpr int ENDING_Y = 47;

// Byte `at` of the scene file.
u8 SceneByte(const Game& g, std::size_t at)
{
    return DataReader{g.data.scenes}.byteAt(at);
}

// Copies picture rows of the title (320 bytes a row, from the start of the
// file) to the same screen rows, zero bytes included.
void CopyTitleRows(Game& g, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            g.m.put(x, y, SceneByte(g, static_cast<std::size_t>(y * SCREEN_W + x)));
}

} // namespace

void DrawTitlePicture(Game& g)
{
    CopyTitleRows(g, 0, 170);
}

void DrawTitleLower(Game& g)
{
    CopyTitleRows(g, 60, 170);
}

void DrawFortressPicture(Game& g)
{
    for (std::int32_t at = 0; at < VRAM_SIZE; ++at) {
        u8 pixel = SceneByte(g, FORTRESS_AT + static_cast<std::size_t>(at));
        if (pixel != 0)
            g.m.put(at, pixel);
    }
}

void DrawEndingPicture(Game& g)
{
    for (int r = 0; r < ENDING_H; ++r)
        for (int c = 0; c < ENDING_W; ++c)
            g.m.put(ENDING_X + c, ENDING_Y + r,
                    SceneByte(g, ENDING_AT + static_cast<std::size_t>(r * ENDING_W + c)));
}

} // namespace kv
