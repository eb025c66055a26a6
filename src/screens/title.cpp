#include "screens/title.h"

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "display/video.h"
#include "screens/hiscoreentry.h"
#include "screens/messages.h"
#include "screens/titletext.h"
#include "shared/pickupkinds.h"
#include "shared/stars.h"

namespace kv {

namespace {

// A page lasts 301 passes of the attract loop; the caption changes every 30.
constexpr i16 PAGE_PASSES = 300;
constexpr i16 BLINK_PASSES = 30;

void Print(Machine& m, int col, int row, std::string_view text)
{
    m.gotoxy(col, row);
    m.cputs(text);
}

// Clears the middle of the screen and shows the other page there: the high
// scores, or the lower part of the title picture with its key help.
void ChangePage(Game& g)
{
    RunState& run = g.s.run;
    g.m.clear(60 * SCREEN_W, 110 * SCREEN_W);
    ++run.page;
    if (run.page == 2) {
        TakeStoredTable(g);
        SkrivUt_HighScores(g);
    } else {
        run.page = 1;
        DrawTitleLower(g);
        titletext(g);
    }
}

} // namespace

void titletext(Game& g)
{
    Machine& m = g.m;
    for (const TitleLine& line : TITLE_TEXT)
        Print(m, line.col, line.row, line.text);
    for (const PickupKind& kind : PICKUP_KINDS) {
        Print(m, kind.labelCol, kind.labelRow, kind.label);
        drawbitmap(g, kind.picture(g.s.sprites), kind.size, kind.size, kind.legendX, kind.legendY);
    }
}

u8 TitleSequence(Game& g)
{
    RunState& run = g.s.run;
    Machine& m = g.m;

    // Drawn in the dark, shown at once when the palette comes back.
    blackout(m);
    DrawTitlePicture(g);
    titletext(g);
    m.clear(170 * SCREEN_W, 30 * SCREEN_W);
    // Keys pressed while the picture loaded do not start a game.
    m.flushKeys();
    setpal(g);

    i16 k = 0;
    u8 pixel = 80;
    u8 a = 0;
    for (;;) {
        m.delay(25);
        UpdateStarfield(g);
        if (k % BLINK_PASSES == 0)
            InsertCoin(g, pixel);
        ++k;
        if (k > PAGE_PASSES) {
            ChangePage(g);
            k = 0;
        }
        if (m.kbhit()) {
            a = m.getch();
            break;
        }
    }
    if (a != 27)
        run.key = 0;
    return a;
}

} // namespace kv
