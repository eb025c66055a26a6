#pragma once
// text/: numbers read from outside text, and outside text quoted in
// messages; stands on nothing.
//
// Every reader of a file or a command line reads its numbers here, by one of
// two rules: a whole word that is a number and nothing else (options,
// scripts, demos, settings), or the C library's atoi, as the game reads its
// own arguments. Whatever a message repeats from outside (a line of a file,
// a word of it) goes out through Quoted, so no byte of a file reaches the
// terminal raw.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// `text` is a number in `base` and nothing else (no blank, no sign for an
// unsigned type, no other character): true with `value` set.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10)
{
    Number read{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    value = read;
    return true;
}

// The C library's atoi: leading blanks, a sign, digits; anything after them
// is not read, and no digits give 0.
struct AtoiReading {
    std::uint64_t bits = 0; // the value modulo 2^64: its low 16 bits are what a 16-bit variable holds
    bool fits16 = true;     // the value itself lies in -32768..32767, so those bits do not wrap it
};
AtoiReading ReadAtoi(std::string_view text);

// The atoi reading at the 16-bit width of the game's variables.
std::int16_t AtoI16(std::string_view text);

// `value` in lowercase hexadecimal, `digits` wide with leading zeros.
std::string Hex(std::uint64_t value, int digits);

// Outside text as a message repeats it: in double quotes, control bytes and
// bytes that are no UTF-8 written as \xNN (a quote or backslash escaped),
// and cut after `most` bytes with how long it was. Escape sequences, the
// window title or the clipboard of a terminal are never reached from a file.
std::string Quoted(std::string_view text, std::size_t most = 80);
// The same without the quotes, for a word that is plain as a rule (a field
// name): printable text comes out as it is.
std::string Printable(std::string_view text, std::size_t most = 80);

} // namespace kv
