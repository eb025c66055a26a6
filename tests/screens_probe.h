#pragma once
// Helpers for the screen tests: scripts for a Rig, screens seen at moments
// inside a blocking call, and reading back what was printed at text cells.

#include "rig.h"

#include <map>
#include <string>

#include "machine/cellfont.h"

namespace kvtest {

using Screen = std::array<std::uint8_t, kv::VRAM_SIZE>;

inline std::vector<kv::ScriptEvent> Script(const std::string& text)
{
    std::string error;
    auto events = kv::ParseScript(text, error);
    EXPECT_TRUE(events) << error;
    return events ? *events : std::vector<kv::ScriptEvent>{};
}

// A rig driven by a script whose clock ends the run at 100 s, so that a
// screen that never returns fails its test instead of hanging it.
struct ScriptedRig : Rig {
    explicit ScriptedRig(const std::string& script)
        : Rig(Script(script), {.maxFrames = std::nullopt, .maxMs = 100'000}) {}
};

// Script lines that look at the screen at the given milliseconds.
inline std::string LookAt(std::initializer_list<int> ms)
{
    std::string lines;
    for (int t : ms)
        lines += "t" + std::to_string(t) + " state /dev/null\n";
    return lines;
}

// Keeps the screen each time the script asks for a state dump, by the
// millisecond it was taken at.
inline std::map<std::int64_t, Screen>& Looks(Rig& rig)
{
    auto looks = std::make_shared<std::map<std::int64_t, Screen>>();
    rig.m.stateSource = [&rig, looks] {
        (*looks)[rig.m.nowUs() / 1000] = rig.m.vram;
        return std::string("{}");
    };
    return *looks;
}

inline std::int64_t NowMs(Rig& rig)
{
    return rig.m.nowUs() / 1000;
}

// The character printed at a text cell (counted from 1), '?' if none fits.
inline char CellChar(const Screen& screen, int col, int row)
{
    std::array<std::uint8_t, 8> bits{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            std::uint8_t pixel = screen[static_cast<std::size_t>(((row - 1) * 8 + r) * kv::SCREEN_W + (col - 1) * 8 + c)];
            if (pixel == kv::TEXT_COLOUR)
                bits[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> c);
            else if (pixel != 0)
                return '?';
        }
    for (int ch = 32; ch < 127; ++ch)
        if (kv::cellfont[static_cast<std::size_t>(ch)] == bits)
            return static_cast<char>(ch);
    return '?';
}

inline std::string CellText(const Screen& screen, int col, int row, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += CellChar(screen, col + i, row);
    return text;
}

// Every pixel the same, or, with `stars`, a black pixel that now shows a star.
inline int Differences(const Screen& actual, const Screen& expected, int fromRow, int toRow, bool stars = false)
{
    int count = 0;
    for (int at = fromRow * kv::SCREEN_W; at < (toRow + 1) * kv::SCREEN_W; ++at) {
        std::uint8_t a = actual[static_cast<std::size_t>(at)];
        std::uint8_t e = expected[static_cast<std::size_t>(at)];
        if (a != e && !(stars && e == 0 && a >= 121 && a <= 125))
            ++count;
    }
    return count;
}

// A screen of many colours, so a pixel put back wrongly shows.
inline void FillPattern(kv::Machine& m)
{
    for (int at = 0; at < kv::VRAM_SIZE; ++at)
        m.vram[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>((at * 7 + at / 320 * 13) % 251 + 1);
}

} // namespace kvtest
