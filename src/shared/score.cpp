/*
 * Draws the status line's two captions and keeps the running total, reprinting it from text column
 * 12 whenever points are added.
 */
#include "shared/score.h"

#include "assets/letters.h"

namespace kv {

void Score(Game& g)
{
    const Letters& l = g.letters;
    drawcaption(g, {{l.S, 30}, {l.C, 39}, {l.O, 48}, {l.R, 57}, {l.E, 66}}, 191, 81);
    drawcaption(g, {{l.L, 173}, {l.E, 182}, {l.V, 191}, {l.E, 200}, {l.L, 209}}, 191, 81);
}

void AddScore(Machine& m, ProgressState& progress, i32 points)
{
    progress.score += points;
    m.gotoxy(12, 25);
    m.cprint(progress.score);
}

} // namespace kv
