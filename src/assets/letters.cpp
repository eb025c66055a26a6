#include "assets/letters.h"

namespace kv {

void ReadGM(Game& g)
{
    Letters& l = g.letters;
    Letter* const order[24] = {&l.G, &l.A, &l.M, &l.E, &l.O, &l.V, &l.R, &l.I,
                               &l.N, &l.S, &l.T, &l.C, &l.D, &l.Y, &l.L, &l.H,
                               &l.P, &l.Z, &l.W, &l.K, &l.B, &l.F, &l.U, &l.Z};
    std::size_t at = 0;
    for (Letter* letter : order)
        for (i16& v : *letter)
            v = g.data.alfa[at++] != 0 ? 1 : 0;
}

void drawletter(Game&, i16, i16, const Letter&, i16)
{
}

void drawdelayedletter(Game&, i16, i16, const Letter&, i16)
{
}

void drawdoubleletter(Game&, i16, i16, const Letter&)
{
}

void drawdelayeddoubleletter(Game&, i16, i16, const Letter&)
{
}

void _drawdelayeddoubleletter(Game&, i16, i16, const Letter&)
{
}

} // namespace kv
