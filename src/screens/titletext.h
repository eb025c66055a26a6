#pragma once
// The key help on the title page, at text cells counted from 1; the legend
// of the pickups beside it comes from their kinds' table. The title sequence
// prints them; the data builder's contact sheet shows the same.

#include <array>

namespace kv {

struct TitleLine {
    int col, row;
    const char* text;
};

constexpr std::array<TitleLine, 5> TITLE_TEXT = {{
    {7, 14, "<SPACE>  FIRE"},
    {10, 15, ",     LEFT"},
    {10, 16, ".     RIGHT"},
    {10, 17, "P     PAUSE"},
    {8, 18, "<ESC>   QUIT"},
}};

} // namespace kv
