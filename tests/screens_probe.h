#pragma once
// Helpers for the screen tests: script lines that look, screens seen at moments
// inside a blocking call.

#include "rig.h"

#include <map>
#include <string>

namespace kvtest {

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
    rig.stateSource.emplace(rig.m, [&rig, looks] {
        (*looks)[rig.m.nowUs() / 1000] = rig.m.vram;
        return std::string("{}");
    });
    return *looks;
}

inline std::int64_t NowMs(Rig& rig)
{
    return rig.m.nowUs() / 1000;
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
