#include "assets/title.h"

#include "display/video.h"

namespace kv {

u8 TitleSequence(Game& g)
{
    // A plain screen until the title pages are drawn: the palette, a line of
    // help, and a wait for the key that starts or quits.
    blackout(g.m);
    g.m.clear(0, VRAM_SIZE);
    g.m.gotoxy(10, 12);
    g.m.cputs("PRESS A KEY TO PLAY");
    g.m.gotoxy(13, 14);
    g.m.cputs("<ESC>  QUIT");
    g.m.flushKeys();
    setpal(g);
    u8 a = g.m.getch();
    if (a != 27)
        g.s.key = 0;
    return a;
}

} // namespace kv
