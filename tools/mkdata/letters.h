#pragma once
// The caption letters of alfa.dat: 8 x 8 capitals, one byte per pixel.
#include <cstdint>
#include <string_view>
#include <vector>

#include "image.h"

namespace mkdata {

// The letters in the order of the file's 24 records (Z twice; the game keeps
// only the second).
constexpr std::string_view letter_records = "GAMEOVRINSTCDYLHPZWKBFUZ";

// The 8 x 8 picture of a capital the captions use (no J, Q or X); ink is 1.
Image letter(char name);

std::vector<std::uint8_t> alfa_dat();

} // namespace mkdata
