#pragma once
// The three pictures of scenes.dat, drawn by code.
#include "image.h"

namespace mkdata {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;
constexpr int ENDING_W = 131;
constexpr int ENDING_H = 106;

Image title_picture();    // 320 x 200, game palette
Image fortress_picture(); // 320 x 200, game palette; 0 leaves the screen as it is
Image ending_picture();   // 131 x 106, ending palette

} // namespace mkdata
