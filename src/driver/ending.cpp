#include "driver/ending.h"

#include "assets/scenes.h"
#include "display/video.h"
#include "screens/hiscoreentry.h"
#include "screens/messages.h"

namespace kv {

void Ending(Game& g)
{
    RunState& run = g.s.run;
    const GameState& s = g.s;

    // The ending picture is drawn in the dark under its own palette, which
    // holds 8-bit components, then shown at once.
    g.m.clear(0, VRAM_SIZE);
    readendpal(g);
    blackout(g.m);
    DrawEndingPicture(g);
    waitfor(g.m);
    for (int i = 0; i < 256; ++i)
        setpalcol(g.m, i, g._pal[i][0] / 4, g._pal[i][1] / 4, g._pal[i][2] / 4);

    // The closing message's own colours.
    setpalcol(g.m, 200, 20, 20, 40);
    setpalcol(g.m, 201, 25, 25, 50);
    setpalcol(g.m, 202, 30, 30, 60);
    g.m.delay(1000);
    EndMessage(g);
    run.CLEARED = false;
    g.m.delay(9000);

    // Back to the main palette on a black screen for the initials.
    blackout(g.m);
    g.m.clear(0, VRAM_SIZE);
    setpal(g);
    Update_HighScores(g, s.progress.score);
    blackout(g.m);
}

} // namespace kv
