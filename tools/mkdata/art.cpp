/*
 * Turns pictures typed as text into images of palette values. The text is cut into lines, blank
 * lines part it into frames, and each character is looked up in the legend to give one pixel.
 * Rows, widths, symbols and the number of frames are all checked on the way, and the first
 * mismatch ends the program with status 1, so a caller only gets art of the exact size it asked
 * for.
 */
#include "art.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mkdata {

void fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "mkdata: %s%s\n", what, detail);
    std::exit(1);
}

namespace {

// The lines are views into the text, which must outlive them. A newline at the very end adds no
// empty line: "a\nb\n" gives two.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

std::int16_t ink_of(char symbol, Legend legend, const char* name)
{
    for (const Ink& ink : legend)
        if (ink.symbol == symbol)
            return ink.value;
    const std::string detail = std::string(name) + ": '" + symbol + "' is not in the legend";
    fail("art: ", detail.c_str());
}

Image image_from_lines(const std::vector<std::string_view>& lines, Legend legend, int width, int height,
                       const char* name)
{
    if (static_cast<int>(lines.size()) != height)
        fail("art: wrong number of rows in ", name);
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        if (static_cast<int>(lines[static_cast<std::size_t>(y)].size()) != width)
            fail("art: a row has the wrong width in ", name);
        for (int x = 0; x < width; ++x)
            image.put(x, y, ink_of(lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], legend, name));
    }
    return image;
}

} // namespace

std::vector<Image> parse_frames(std::string_view art, Legend legend, int width, int height, int count,
                                const char* name)
{
    std::vector<Image> frames;
    std::vector<std::string_view> block;
    for (std::string_view line : split_lines(art)) {
        if (!line.empty()) {
            block.push_back(line);
            continue;
        }
        // Several blank lines in a row make no empty frame, because the block is already cleared.
        if (!block.empty())
            frames.push_back(image_from_lines(block, legend, width, height, name));
        block.clear();
    }
    // The last frame has no blank line after it when the text ends there.
    if (!block.empty())
        frames.push_back(image_from_lines(block, legend, width, height, name));
    if (static_cast<int>(frames.size()) != count)
        fail("art: wrong number of frames in ", name);
    return frames;
}

Image parse_art(std::string_view art, Legend legend, int width, int height, const char* name)
{
    return parse_frames(art, legend, width, height, 1, name).front();
}

} // namespace mkdata
