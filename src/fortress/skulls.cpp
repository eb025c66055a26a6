#include "fortress/skulls.h"

namespace kv {

namespace {

// Walks the 25 x 26 skull column by column; -1 cells are left alone, 0
// cells black, the others in `col`, or their own code when `col` is below 0.
void DrawSkullMask(Game& g, i16 x, i16 y, int col)
{
    for (int c = 0; c < 25; ++c)
        for (int r = 0; r < 26; ++r) {
            i16 v = g.skull[static_cast<std::size_t>(r * 25 + c)];
            if (v == -1)
                continue;
            u8 colour = v == 0 ? u8{0} : static_cast<u8>(col < 0 ? v & 0xFF : col);
            g.m.put((y + r) * SCREEN_W + x + c, colour);
        }
}

} // namespace

void drawskull(Game& g, i16 x, i16 y)
{
    DrawSkullMask(g, x, y, -1);
}

void _drawskull(Game& g, i16 x, i16 y, i16 col)
{
    DrawSkullMask(g, x, y, col & 0xFF);
}

void FortressShotTest(Game&, int)
{
}

void FortressStep(Game&)
{
}

} // namespace kv
