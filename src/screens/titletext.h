#pragma once
// The key help on the title page and the labels of the two pickups beside
// it, at text cells counted from 1, with where the pickups are drawn. The
// title sequence prints them; the data builder's contact sheet shows the same.

#include <array>

namespace kv {

struct TitleLine {
    int col, row;
    const char* text;
};

constexpr std::array<TitleLine, 7> TITLE_TEXT = {{
    {7, 14, "<SPACE>  FIRE"},
    {10, 15, ",     LEFT"},
    {10, 16, ".     RIGHT"},
    {10, 17, "P     PAUSE"},
    {8, 18, "<ESC>   QUIT"},
    {28, 15, "Weapon"},
    {28, 17, "Life"},
}};

// Top-left corners of the extra-shot and extra-ship pickups beside their labels.
constexpr int TITLE_XSHOT_X = 185, TITLE_XSHOT_Y = 110;
constexpr int TITLE_XSHIP_X = 186, TITLE_XSHIP_Y = 128;

} // namespace kv
