#pragma once
// How the window host shows the screen; set from the command line.

namespace kv {

struct WindowOptions {
    int scale = 3;          // window size: 320 x 240 (4:3) times this
    bool fullscreen = false;
    bool aspect = true;     // show 320 x 200 as 4:3, as a VGA monitor did
    bool focusPause = true; // losing focus during play pauses the game
    bool stats = false;     // print the pace and the CPU taken at exit
};

} // namespace kv
