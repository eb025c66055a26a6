#pragma once
// How the window host shows the screen and takes its keys; set from the
// settings file, then from the command line.

#include <filesystem>
#include <optional>
#include <string>

namespace kv {

// How the 320 x 200 picture is scaled to the window.
enum class Scaling {
    Sharp,   // a whole multiple first, then a smooth fit: even pixels, no bars
    Integer, // the largest whole multiple that fits, black bars around
    Nearest, // nearest neighbour to the whole window: pixels of uneven size
};

std::optional<Scaling> ScalingNamed(const std::string& name);
const char* ScalingName(Scaling scaling);

// The largest window scale: 5,120 x 3,840.
constexpr int MAX_SCALE = 16;

// The smallest window size remembered or opened from a remembered size: the
// game's own screen.
constexpr int MIN_WINDOW_W = 320;
constexpr int MIN_WINDOW_H = 200;

struct WindowOptions {
    int scale = 3;          // window size: 320 x 240 (4:3) times this
    int width = 0;          // a remembered window size; 0: from the scale
    int height = 0;
    std::optional<int> x;   // a remembered window position
    std::optional<int> y;
    bool fullscreen = false;
    bool aspect = true;     // show 320 x 200 as 4:3, as a VGA monitor did
    Scaling scaling = Scaling::Sharp;
    bool focusPause = true; // losing focus during play pauses the game
    bool stats = false;     // print the pace and the CPU taken at exit
    bool rawScreenshots = false;              // F12 saves the 320 x 200 frame itself
    std::filesystem::path screenshotDir = "."; // where F12 saves
};

} // namespace kv
