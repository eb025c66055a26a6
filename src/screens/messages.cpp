#include "screens/messages.h"

#include <initializer_list>

#include "assets/letters.h"
#include "assets/sprites.h"
#include "display/video.h"

namespace kv {

namespace {

// READY and PAUSE cover x 130..179, y 80..89; what lies there is kept in
// columns 10..59 of the save area and put back when the caption goes.
constexpr int SAVE_X = 130;
constexpr int SAVE_Y = 80;
constexpr int SAVE_W = 50;
constexpr int SAVE_H = 10;

void SaveBackground(Game& g)
{
    for (int y = SAVE_Y; y < SAVE_Y + SAVE_H; ++y)
        for (int x = SAVE_X; x < SAVE_X + SAVE_W; ++x)
            g.background[static_cast<std::size_t>(y - 80)][static_cast<std::size_t>(x - 120)] = g.m.get(x, y);
}

void RestoreBackground(Game& g)
{
    for (int y = SAVE_Y; y < SAVE_Y + SAVE_H; ++y)
        for (int x = SAVE_X; x < SAVE_X + SAVE_W; ++x)
            g.m.put(x, y, g.background[static_cast<std::size_t>(y - 80)][static_cast<std::size_t>(x - 120)]);
}

// Five two-pass letters at y 80, 10 pixels apart from x 131.
void DrawOverlay(Game& g, const std::array<const Letter*, 5>& word)
{
    i16 x = 131;
    for (const Letter* letter : word) {
        drawdoubleletter(g, x, 80, *letter);
        x += 10;
    }
}

void DrawBonusLevel(Game& g, i16 col)
{
    const Letters& l = g.letters;
    drawcaption(g, {{l.B, 110}, {l.O, 119}, {l.N, 128}, {l.U, 137}, {l.S, 146},
                 {l.L, 160}, {l.E, 169}, {l.V, 178}, {l.E, 187}, {l.L, 196}},
             80, col);
}

// A word of the closing message; the emphasised words in the brighter pair
// of colours, at half the speed.
void DrawEndWord(Game& g, std::initializer_list<PlacedLetter> word, i16 y, bool emphasised)
{
    for (const PlacedLetter& p : word)
        if (emphasised)
            drawemphasisletter(g, p.x, y, p.letter);
        else
            drawdelayeddoubleletter(g, p.x, y, p.letter);
}

} // namespace

void GetReady(Game& g)
{
    const Letters& l = g.letters;
    g.m.holdInput(true);
    SaveBackground(g);
    DrawOverlay(g, {&l.R, &l.E, &l.A, &l.D, &l.Y});
    g.m.delay(1800);
    RestoreBackground(g);
    g.m.holdInput(false);
}

void GamePaused(Game& g)
{
    const Letters& l = g.letters;
    g.m.holdInput(true);
    SaveBackground(g);
    DrawOverlay(g, {&l.P, &l.A, &l.U, &l.S, &l.E});
    g.m.delay(200);
    // The last key event on the port itself: the key queue is not fed now.
    // A P still held from the press that paused ends the pause at once.
    while (g.m.rawPort60() != scan::P) {
    }
    g.m.delay(150);
    RestoreBackground(g);
    g.m.holdInput(false);
}

void GameOver(Game& g)
{
    const Letters& l = g.letters;
    const std::initializer_list<PlacedLetter> line = {{l.G, 120}, {l.A, 129}, {l.M, 138}, {l.E, 147},
                                                {l.O, 160}, {l.V, 169}, {l.E, 178}, {l.R, 187}};
    g.m.holdInput(true);
    setpalcol(g.m, 0, 0, 0, 0);
    // Each letter steps up the caption ramp and stays in its brightest colour.
    for (const PlacedLetter& p : line)
        for (i16 col = 77; col <= 82; ++col) {
            drawletter(g, p.x, 80, p.letter, col);
            g.m.delay(50);
        }
    g.m.delay(2000);
    g.m.holdInput(false);
}

void BonusLevel(Game& g)
{
    g.m.holdInput(true);
    for (i16 col = 76; col <= 82; ++col) {
        DrawBonusLevel(g, col);
        g.m.delay(30);
    }
    g.m.delay(1800);
    for (i16 col = 82; col >= 76; --col) {
        DrawBonusLevel(g, col);
        g.m.delay(30);
    }
    // Narrower than the caption: its outer letters keep the darkest colour.
    drawbox(g, 115, 80, 75, 10, 0); // x 115..189, y 80..89
    g.m.holdInput(false);
}

i16 CalcBonus(Game& g, i16 hits)
{
    const Letters& l = g.letters;
    g.m.holdInput(true);
    drawcaption(g, {{l.H, 120}, {l.I, 129}, {l.T, 138}, {l.S, 147}}, 79, 81);
    g.m.delay(500);
    for (i16 n = 1; n <= hits; ++n) {
        g.m.gotoxy(22, 11);
        g.m.cprint(n);
        g.m.delay(100);
    }
    g.m.delay(1000);
    i16 bonus = hits == 40 ? 5000 : hits * 100;
    drawcaption(g, {{l.B, 110}, {l.O, 119}, {l.N, 128}, {l.U, 137}, {l.S, 146}}, 111, 81);
    g.m.gotoxy(21, 15);
    g.m.cprint(bonus);
    g.m.delay(2800);
    drawbox(g, 110, 78, 90, 62, 0); // x 110..199, y 78..139
    g.m.holdInput(false);
    return bonus;
}

void InsertCoin(Game& g, u8& color)
{
    const Letters& l = g.letters;
    drawcaption(g, {{l.I, 110}, {l.N, 119}, {l.S, 128}, {l.E, 137}, {l.R, 146}, {l.T, 155}}, 180, color);
    drawcaption(g, {{l.C, 170}, {l.O, 179}, {l.I, 188}, {l.N, 197}}, 180, color);
    color = color != 0 ? u8{0} : u8{80};
}

void SkullMessage(Game& g, i16 col)
{
    const Letters& l = g.letters;
    drawcaption(g, {{l.B, 85}, {l.A, 94}, {l.L, 103}, {l.L, 112}}, 80, col);
    drawcaption(g, {{l.A, 125}, {l.R, 134}, {l.E, 143}, {l.A, 152}}, 80, col);
    drawcaption(g, {{l.C, 165}, {l.L, 174}, {l.E, 183}, {l.A, 192}, {l.R, 201}, {l.E, 210}, {l.D, 219}}, 80, col);

    drawcaption(g, {{l.N, 34}, {l.O, 43}, {l.W, 52}}, 95, col);
    drawcaption(g, {{l.D, 70}, {l.E, 79}, {l.S, 88}, {l.T, 97}, {l.R, 106}, {l.O, 115}, {l.Y, 124}}, 95, col);
    drawcaption(g, {{l.T, 142}, {l.H, 151}, {l.E, 160}}, 95, col);
    drawcaption(g, {{l.R, 178}, {l.I, 187}, {l.G, 196}, {l.I, 205}, {l.D, 214}}, 95, col);
    drawcaption(g, {{l.S, 229}, {l.K, 238}, {l.U, 247}, {l.L, 256}, {l.L, 265}, {l.S, 274}}, 95, col);

    // The C of APOCALYPSE stands one pixel closer to its O.
    drawcaption(g, {{l.O, 101}, {l.F, 110}}, 110, col);
    drawcaption(g, {{l.A, 128}, {l.P, 137}, {l.O, 146}, {l.C, 154}, {l.A, 163}, {l.L, 172}, {l.Y, 181},
                 {l.P, 190}, {l.S, 199}, {l.E, 208}},
             110, col);
    g.m.delay(50);
}

void EndMessage(Game& g)
{
    const Letters& l = g.letters;
    DrawEndWord(g, {{l.Y, 89}, {l.O, 98}, {l.U, 107}}, 10, false);
    DrawEndWord(g, {{l.M, 122}, {l.O, 131}, {l.T, 140}, {l.H, 149}, {l.E, 158}, {l.R, 167},
                    {l.F, 176}, {l.U, 185}, {l.C, 194}, {l.K, 203}, {l.E, 212}, {l.R, 221}},
                10, false);
    g.m.delay(1000);

    DrawEndWord(g, {{l.S, 20}, {l.O, 29}, {l.M, 38}, {l.E, 47}, {l.D, 56}, {l.A, 65}, {l.Y, 74}}, 35, false);
    DrawEndWord(g, {{l.I, 89}}, 35, false);
    DrawEndWord(g, {{l.W, 104}, {l.I, 113}, {l.L, 122}, {l.L, 131}}, 35, false);
    DrawEndWord(g, {{l.T, 146}, {l.R, 155}, {l.A, 164}, {l.C, 173}, {l.K, 182}}, 35, false);
    DrawEndWord(g, {{l.Y, 197}, {l.O, 206}, {l.U, 215}}, 35, true);
    DrawEndWord(g, {{l.D, 230}, {l.O, 239}, {l.W, 248}, {l.N, 257}}, 35, false);
    DrawEndWord(g, {{l.A, 272}, {l.N, 281}, {l.D, 290}}, 35, false);

    DrawEndWord(g, {{l.G, 70}, {l.U, 79}, {l.T, 88}}, 50, false);
    DrawEndWord(g, {{l.Y, 103}, {l.O, 112}, {l.U, 121}, {l.R, 130}}, 50, true);
    DrawEndWord(g, {{l.C, 145}, {l.H, 154}, {l.I, 163}, {l.L, 172}, {l.D, 181}, {l.R, 190},
                    {l.E, 199}, {l.N, 208}},
                50, false);
}

} // namespace kv
