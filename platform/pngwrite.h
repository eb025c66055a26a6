#pragma once
// PNG pictures, the one writer of the project. The screen is written
// indexed: the pixels are palette indices and the PNG's palette is the DAC
// scaled to 8 bits, so both the picture and the exact indices can be read
// back. mkdata's contact sheet, which mixes two palettes, is written as RGB, its
// icons as RGBA.
// Every picture is written as a whole, through a new file renamed over the
// old (src/files/replacefile). Uses only that, the standard library and
// libpng, so the hosts and the tools can both build it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/hostkit/picture.h"

namespace kv {

// Writes w x h palette indices with the given 6-bit palette to `file` as a
// whole (a new file renamed over the old); on failure returns false with the
// reason in `error`.
bool WriteIndexedPng(const std::filesystem::path& file, const std::uint8_t* pixels, int w, int h,
                     const std::array<std::array<std::uint8_t, 3>, 256>& dac, std::string& error);

// Writes w x h pixels of three bytes each (red, green, blue); on failure
// returns false with the reason in `error`.
bool WriteRgbPng(const std::filesystem::path& file, const std::uint8_t* rgb, int w, int h, std::string& error);

// As WriteRgbPng with a fourth byte, the opacity (mkdata's desktop icons).
bool WriteRgbaPng(const std::filesystem::path& file, const std::uint8_t* rgba, int w, int h, std::string& error);

} // namespace kv
