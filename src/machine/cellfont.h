#pragma once
#include <array>
#include <cstdint>
namespace kv {
// The 8x8 glyphs of text printed in text cells; row 0 first, bit 7 of each byte is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 256> cellfont;
}
