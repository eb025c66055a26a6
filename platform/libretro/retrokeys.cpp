#include "platform/libretro/retrokeys.h"

#include <libretro.h>

#include "machine/scancodes.h"

namespace kv {

namespace {

struct RetroCode {
    unsigned key;
    std::uint8_t make;
};
// The keys of a PC keyboard other than letters and digits (the extended
// keys give the code that follows their E0 prefix, as the window's do).
constexpr RetroCode kRetroCodes[] = {
    {RETROK_ESCAPE, 0x01}, {RETROK_MINUS, 0x0C}, {RETROK_EQUALS, 0x0D}, {RETROK_BACKSPACE, 0x0E},
    {RETROK_TAB, 0x0F}, {RETROK_LEFTBRACKET, 0x1A}, {RETROK_RIGHTBRACKET, 0x1B}, {RETROK_RETURN, 0x1C},
    {RETROK_LCTRL, 0x1D}, {RETROK_SEMICOLON, 0x27}, {RETROK_QUOTE, 0x28}, {RETROK_BACKQUOTE, 0x29},
    {RETROK_LSHIFT, 0x2A}, {RETROK_BACKSLASH, 0x2B}, {RETROK_COMMA, 0x33}, {RETROK_PERIOD, 0x34},
    {RETROK_SLASH, 0x35}, {RETROK_RSHIFT, 0x36}, {RETROK_KP_MULTIPLY, 0x37}, {RETROK_LALT, 0x38},
    {RETROK_SPACE, 0x39}, {RETROK_CAPSLOCK, 0x3A}, {RETROK_F1, 0x3B}, {RETROK_F2, 0x3C},
    {RETROK_F3, 0x3D}, {RETROK_F4, 0x3E}, {RETROK_F5, 0x3F}, {RETROK_F6, 0x40},
    {RETROK_F7, 0x41}, {RETROK_F8, 0x42}, {RETROK_F9, 0x43}, {RETROK_F10, 0x44},
    {RETROK_NUMLOCK, 0x45}, {RETROK_SCROLLOCK, 0x46}, {RETROK_KP7, 0x47}, {RETROK_KP8, 0x48},
    {RETROK_KP9, 0x49}, {RETROK_KP_MINUS, 0x4A}, {RETROK_KP4, 0x4B}, {RETROK_KP5, 0x4C},
    {RETROK_KP6, 0x4D}, {RETROK_KP_PLUS, 0x4E}, {RETROK_KP1, 0x4F}, {RETROK_KP2, 0x50},
    {RETROK_KP3, 0x51}, {RETROK_KP0, 0x52}, {RETROK_KP_PERIOD, 0x53}, {RETROK_OEM_102, 0x56},
    {RETROK_F11, 0x57}, {RETROK_F12, 0x58}, {RETROK_KP_ENTER, 0x1C}, {RETROK_RCTRL, 0x1D},
    {RETROK_KP_DIVIDE, 0x35}, {RETROK_RALT, 0x38}, {RETROK_HOME, 0x47}, {RETROK_UP, 0x48},
    {RETROK_PAGEUP, 0x49}, {RETROK_END, 0x4F}, {RETROK_DOWN, 0x50}, {RETROK_PAGEDOWN, 0x51},
    {RETROK_INSERT, 0x52}, {RETROK_DELETE, 0x53},
};

} // namespace

RetroKeyPress PressOfRetroKey(unsigned keycode)
{
    // Left and Right are bound to steering, and type what comma and full
    // stop type.
    if (keycode == RETROK_LEFT || keycode == RETROK_RIGHT) {
        std::uint8_t make = keycode == RETROK_LEFT ? scan::COMMA : scan::PERIOD;
        return {make, static_cast<std::uint8_t>(scan::charOf(make))};
    }
    std::uint8_t make = 0;
    if ((keycode >= RETROK_a && keycode <= RETROK_z) || (keycode >= RETROK_0 && keycode <= RETROK_9))
        make = *scan::forChar(static_cast<char>(keycode));
    for (const RetroCode& code : kRetroCodes)
        if (code.key == keycode)
            make = code.make;
    if (make == 0)
        return {};
    // The main block types its key's character (the frontend's keycodes
    // below 128 are that character on the player's layout); Delete, the
    // keypad and the function keys type none.
    bool types = keycode < 128 && keycode != RETROK_DELETE;
    return {make, static_cast<std::uint8_t>(types ? keycode : 0)};
}

} // namespace kv
