#pragma once
// Set-1 make codes of the PC keyboard (the break code is make + 128), and
// the character a key puts in the key queue without Shift.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv::scan {

constexpr std::uint8_t ESC = 0x01;
constexpr std::uint8_t BACKSPACE = 0x0E;
constexpr std::uint8_t ENTER = 0x1C;
constexpr std::uint8_t P = 0x19;
constexpr std::uint8_t COMMA = 0x33;
constexpr std::uint8_t PERIOD = 0x34;
constexpr std::uint8_t SPACE = 0x39;
constexpr std::uint8_t BREAK = 0x80;

// Make code of a letter 'A'..'Z' or a digit '0'..'9' (either case).
std::optional<std::uint8_t> forChar(char c);

// The character a make code types, 0 for keys that type none.
char charOf(std::uint8_t make);

// Make code of a key named as in scripts: SPACE COMMA PERIOD P ESC ENTER
// BACKSPACE, A..Z, 0..9.
std::optional<std::uint8_t> forName(std::string_view name);

} // namespace kv::scan
