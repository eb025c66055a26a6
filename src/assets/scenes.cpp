#include "assets/scenes.h"

namespace kv {

namespace {

constexpr std::size_t FORTRESS_AT = 64000;
constexpr std::size_t ENDING_AT = 128000;
constexpr int ENDING_W = 131;
constexpr int ENDING_H = 106;

// Copies picture rows of the title (320 bytes a row) to the same screen rows.
void CopyTitleRows(Game& g, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            g.m.put(x, y, g.data.scenes[static_cast<std::size_t>(y * SCREEN_W + x)]);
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
    for (std::size_t at = 0; at < static_cast<std::size_t>(VRAM_SIZE); ++at) {
        u8 pixel = g.data.scenes[FORTRESS_AT + at];
        if (pixel != 0)
            g.m.put(static_cast<std::int32_t>(at), pixel);
    }
}

void DrawEndingPicture(Game& g)
{
    for (int r = 0; r < ENDING_H; ++r)
        for (int c = 0; c < ENDING_W; ++c)
            g.m.put(95 + c, 47 + r, g.data.scenes[ENDING_AT + static_cast<std::size_t>(r * ENDING_W + c)]);
}

} // namespace kv
