#include "machine/scancodes.h"

#include <array>

namespace kv::scan {

namespace {

// Row by row as on the keyboard: the characters of make codes 0x00..0x39.
// '\x1b' Esc, '\b' Backspace, '\t' Tab, '\r' Enter, 0 for keys without one.
constexpr char kRowsText[] =
    "\0\x1b" "1234567890-=\b"
    "\tqwertyuiop[]\r"
    "\0asdfghjkl;'`"
    "\0\\zxcvbnm,./\0"
    "*\0 ";
constexpr std::string_view kRows(kRowsText, sizeof kRowsText - 1);

} // namespace

char charOf(std::uint8_t make)
{
    return make < kRows.size() ? kRows[make] : 0;
}

std::optional<std::uint8_t> forChar(char c)
{
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    if (c == 0)
        return std::nullopt;
    for (std::size_t i = 1; i < kRows.size(); ++i)
        if (kRows[i] == c)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<std::uint8_t> forName(std::string_view name)
{
    struct Named { std::string_view name; std::uint8_t make; };
    static constexpr std::array<Named, 7> kNamed = {{
        {"SPACE", SPACE}, {"COMMA", COMMA}, {"PERIOD", PERIOD}, {"P", P},
        {"ESC", ESC}, {"ENTER", ENTER}, {"BACKSPACE", BACKSPACE},
    }};
    for (const Named& n : kNamed)
        if (n.name == name)
            return n.make;
    if (name.size() == 1) {
        char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return forChar(c);
    }
    return std::nullopt;
}

} // namespace kv::scan
