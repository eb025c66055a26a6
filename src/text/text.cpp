/*
 * Reads numbers the way atoi does and turns outside text into something a message can show.
 * ReadAtoi keeps the wrapped bits and the range check apart, and AtoI16 takes just the bits.
 * Quoted cuts the text and leaves the escaping to Printable, which asks PrintableUtf8 about bytes
 * from 0x80 up.
 */
#include "text/text.h"

#include <algorithm>
#include <cstdio>

namespace kv {

AtoiReading ReadAtoi(std::string_view text)
{
    std::size_t at = 0;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < text.size() && blank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    AtoiReading read;
    std::uint64_t magnitude = 0; // held once it is beyond any 16-bit value, for fits16
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        read.bits = read.bits * 10 + digit;
        // Growth stops above 100000, so at most 1000009 is held and a long digit string cannot
        // wrap back into range, while bits goes on wrapping.
        if (magnitude <= 100000)
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
        read.bits = 0 - read.bits;
    read.fits16 = negative ? magnitude <= 32768 : magnitude <= 32767;
    return read;
}

std::int16_t AtoI16(std::string_view text)
{
    // Wraps instead of clamping: "65535" gives -1 and "65536" gives 0.
    return static_cast<std::int16_t>(ReadAtoi(text).bits & 0xFFFF);
}

std::string Hex(std::uint64_t value, int digits)
{
    char text[20];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

namespace {

// The length of the UTF-8 character at the front of `text` that is no
// control character (C1 included), or 0.
std::size_t PrintableUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || length > text.size())
        return 0;
    // Drops the length marker from the lead byte: 0xC3 keeps 3, and a following 0xA9 makes it
    // 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // Smallest code by length, to refuse overlong spellings: E0 80 AF decodes to 0x2F, below
    // 0x800.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    bool c1 = code < 0xA0;
    bool surrogate = code >= 0xD800 && code < 0xE000;
    return code < least[length] || code > 0x10FFFF || c1 || surrogate ? 0 : length;
}

} // namespace

std::string Quoted(std::string_view text, std::size_t most)
{
    // The cut counts bytes, so a character split by it comes out as \xNN escapes.
    std::string quoted = "\"" + Printable(text.substr(0, std::min(most, text.size()))) + "\"";
    if (text.size() > most)
        quoted += " (cut: " + std::to_string(text.size()) + " bytes in all)";
    return quoted;
}

std::string Printable(std::string_view text, std::size_t most)
{
    std::string out;
    std::size_t at = 0;
    // The limit counts input bytes and is tested between characters, so one that starts inside it
    // is kept whole.
    while (at < text.size() && at < most) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (std::size_t length = c >= 0x80 ? PrintableUtf8(text.substr(at)) : 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++at;
        }
    }
    if (at < text.size())
        out += " (cut: " + std::to_string(text.size()) + " bytes in all)";
    return out;
}

} // namespace kv
