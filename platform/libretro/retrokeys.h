#pragma once
// A libretro frontend's keyboard as the window's: each RETROK key as the
// set-1 make code of the PC key in its place, and the character it types;
// Left and Right steer as comma and full stop do, as the window's keys do.

#include <cstdint>

namespace kv {

struct RetroKeyPress {
    std::uint8_t make = 0; // 0: a key the PC keyboard lacks
    std::uint8_t ch = 0;   // 0: types nothing
};

RetroKeyPress PressOfRetroKey(unsigned keycode);

} // namespace kv
