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
    // Three little-endian 16-bit words a colour: red, green, blue.
    DataReader in{g.data.kv1};
    waitfor(g.m);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c)
            g._pal[i][c] = in.word();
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
    // One byte a component: it replaces the low byte of the 16-bit component
    // and keeps the high byte kv1.pal left there.
    DataReader in{g.data.kv2};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            i16& component = g._pal[i][c];
            component = static_cast<i16>((component & 0xFF00) | in.byte());
        }
}

} // namespace kv
