/*
 * Turns the font bytes into 0/1 masks in g.letters and paints those masks in colours chosen at
 * drawing time. ReadGM fills the tables, so it has to run before captions are drawn from them. The
 * two-colour variants go through DrawTwoPass, which calls drawletter twice.
 */
#include "assets/letters.h"

namespace kv {

FontFile& readletter(FontFile& inn, Letter& letter)
{
    for (i16& v : letter)
        v = inn.byte() != 0 ? 1 : 0;
    return inn;
}

void ReadGM(Game& g)
{
    Letters& l = g.letters;
    // The first Z must stay although the last overwrites it: reading it uses up 64 bytes, so W, K,
    // B, F and U get their own records.
    Letter* const order[24] = {&l.G, &l.A, &l.M, &l.E, &l.O, &l.V, &l.R, &l.I,
                               &l.N, &l.S, &l.T, &l.C, &l.D, &l.Y, &l.L, &l.H,
                               &l.P, &l.Z, &l.W, &l.K, &l.B, &l.F, &l.U, &l.Z};
    FontFile inn{g.data.alfa};
    for (Letter* letter : order)
        readletter(inn, *letter);
}

void drawletter(Game& g, i16 x, i16 y, const Letter& letter, i16 col)
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (letter[static_cast<std::size_t>(r * 8 + c)] != 0)
                g.m.put((y + r) * SCREEN_W + x + c, static_cast<u8>(col));
}

void drawcaption(Game& g, std::initializer_list<PlacedLetter> line, i16 y, i16 col)
{
    for (const PlacedLetter& p : line)
        drawletter(g, p.x, y, p.letter, col);
}

namespace {

// The letter in `first`, then again one pixel right and down in `second`:
// the second colour with a fringe of the first along its upper left.
void DrawTwoPass(Game& g, i16 x, i16 y, const Letter& letter, i16 first, i16 second)
{
    drawletter(g, x, y, letter, first);
    drawletter(g, x + 1, y + 1, letter, second);
}

} // namespace

void drawdoubleletter(Game& g, i16 x, i16 y, const Letter& letter)
{
    DrawTwoPass(g, x, y, letter, 77, 80);
}

void drawdelayeddoubleletter(Game& g, i16 x, i16 y, const Letter& letter)
{
    DrawTwoPass(g, x, y, letter, 200, 201);
    // The pause follows both passes, so a message drawn this way appears one finished letter at a
    // time.
    g.m.delay(100);
}

void drawemphasisletter(Game& g, i16 x, i16 y, const Letter& letter)
{
    DrawTwoPass(g, x, y, letter, 201, 202);
    g.m.delay(200);
}

} // namespace kv
