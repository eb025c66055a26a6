// Every input the fuzz targets keep, run through the same entry functions
// without libFuzzer: the regressions of fuzz/regressions/ (inputs that once
// broke a reader) and the seeds of fuzz/corpus/.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fuzz/entries.h"
#include "fuzz/scratch.h"

namespace {

namespace fs = std::filesystem;

using Entry = kvfuzz::Problem (*)(const std::uint8_t*, std::size_t);

const std::map<std::string, Entry> TARGETS = {
    {"hiscore", kvfuzz::Hiscore},   {"datafiles", kvfuzz::Datafiles}, {"sprites", kvfuzz::Sprites},
    {"letters", kvfuzz::Letters},   {"scenes", kvfuzz::Scenes},       {"palettes", kvfuzz::Palettes},
    {"script", kvfuzz::Script},     {"options", kvfuzz::Options},     {"gameargs", kvfuzz::GameArgs},
    {"demo", kvfuzz::Demo},         {"replay", kvfuzz::Replay},       {"submission", kvfuzz::Submission},
};

// Replays every file below `kept`/<target>/; returns how many ran.
int Replay(const fs::path& kept)
{
    int ran = 0;
    for (const auto& dir : fs::directory_iterator(kept)) {
        auto target = TARGETS.find(dir.path().filename().string());
        EXPECT_NE(target, TARGETS.end()) << "no fuzz target for " << dir.path();
        if (target == TARGETS.end())
            continue;
        for (const auto& file : fs::directory_iterator(dir.path())) {
            std::vector<std::uint8_t> bytes = kvfuzz::ReadFile(file.path());
            kvfuzz::Problem problem = target->second(bytes.data(), bytes.size());
            EXPECT_FALSE(problem) << file.path() << ": " << *problem;
            ++ran;
        }
    }
    return ran;
}

TEST(FuzzReplay, KeptRegressionsAndSeedsPassTheirTargets)
{
    EXPECT_GT(Replay(fs::path(KV_FUZZ_DIR) / "regressions"), 0);
    EXPECT_GT(Replay(fs::path(KV_FUZZ_DIR) / "corpus"), 0);
}

} // namespace
