#include "display/video.h"

namespace kv {

void initgr256(Machine& m)
{
    m.enterGraphics();
}

void deinit(Machine& m)
{
    m.leaveGraphics();
}

void setpalcol(Machine& m, i16 color, i16 red, i16 green, i16 blue)
{
    m.setDac(color & 0xFF, red & 0xFF, green & 0xFF, blue & 0xFF);
}

void waitfor(Machine& m)
{
    m.waitRetrace();
}

void setpal(Game& g)
{
    const auto& bytes = g.data.kv1;
    waitfor(g.m);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            std::size_t at = static_cast<std::size_t>(i * 6 + c * 2);
            g._pal[i][c] = static_cast<i16>(bytes[at] | (bytes[at + 1] << 8));
        }
        setpalcol(g.m, i, g._pal[i][0], g._pal[i][1], g._pal[i][2]);
    }
}

void blackout(Machine& m)
{
    waitfor(m);
    for (int i = 0; i < 256; ++i)
        setpalcol(m, i, 0, 0, 0);
}

void readendpal(Game& g)
{
    const auto& bytes = g.data.kv2;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            i16& component = g._pal[i][c];
            component = static_cast<i16>((component & 0xFF00) | bytes[static_cast<std::size_t>(i * 3 + c)]);
        }
}

} // namespace kv
