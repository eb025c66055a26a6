/*
 * Hashes position and seed in unsigned arithmetic, where negative inputs and overflow wrap
 * predictably, without keeping any state.
 */
#include "grain.h"

#include <cstdint>

namespace mkdata {

int grain(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 255u);
}

} // namespace mkdata
