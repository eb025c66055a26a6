#pragma once
// PNG files in and out for mkdata: the contact sheet and the desktop icons
// written through the project's one PNG writer, screenshots read back and
// enlarged for the documentation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mkdata {

// 8 bits a channel, rows top first: RGB (3 channels) or RGBA (4).
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> bytes;
};

// Returns false (and says why on stderr) if the file cannot be written.
bool write_png(const Pixels& pixels, const std::string& path);

// Any PNG (an indexed screen dump of the game included) as RGB; none, said
// on stderr, if it cannot be read.
std::optional<Pixels> read_png_rgb(const std::string& path);

// Every pixel `scale` times wider and taller, hard-edged as on the screen.
Pixels enlarge(const Pixels& pixels, int scale);

} // namespace mkdata
