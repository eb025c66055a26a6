// libFuzzer's entry for one target: KV_FUZZ_ENTRY names the function of
// entries.h this binary fuzzes. A problem it reports is a crash.

#include <cstdio>
#include <cstdlib>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (kvfuzz::Problem problem = kvfuzz::KV_FUZZ_ENTRY(data, size)) {
        std::fprintf(stderr, "kvfuzz: %s\n", problem->c_str());
        std::abort();
    }
    return 0;
}
