#pragma once
// Indexed 8-bit PNG pictures of the screen: the pixels are palette indices
// and the PNG's palette is the DAC scaled to 8 bits, so both the picture and
// the exact indices can be read back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kv {

// The 6-bit DAC component as the display shows it.
constexpr std::uint8_t DacTo8(std::uint8_t v)
{
    return static_cast<std::uint8_t>((v & 63) * 255 / 63);
}

// Writes w x h palette indices with the given 6-bit palette to `file` as a
// whole (a new file renamed over the old); on failure returns false with the
// reason in `error`.
bool WriteIndexedPng(const std::filesystem::path& file, const std::uint8_t* pixels, int w, int h,
                     const std::array<std::array<std::uint8_t, 3>, 256>& dac, std::string& error);

} // namespace kv
