// What --stats prints of a run's pace: the mean period of plain frames
// against the designed one, how late 99% of frames began, the pictures sent.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/framestats.h"

namespace {

TEST(FrameStats, MeanPeriodOfPlainFramesAndTheLateness99PercentStayWithin)
{
    kv::FrameStats stats;
    // 200 frames on an 8 ms schedule, each begun 0.1 ms late but two of
    // them 3 ms late (made up in the next); then a blocking screen of 1.8 s
    // and 100 frames more, on time.
    for (std::uint32_t frame = 1; frame <= 200; ++frame) {
        std::int64_t scheduled = (frame - 1) * 8'000;
        stats.frameBegins(frame, scheduled + (frame % 100 == 50 ? 3'000 : 100), scheduled);
    }
    for (std::uint32_t frame = 201; frame <= 300; ++frame) {
        std::int64_t scheduled = 200 * 8'000 + 1'800'000 + (frame - 201) * 8'000;
        stats.frameBegins(frame, scheduled, scheduled);
    }
    for (int i = 0; i < 150; ++i)
        stats.presented();
    // Refreshes in play: 10 showed a new picture, one did not, and one woke
    // two refreshes late; then one long after the last frame, not in play.
    std::int64_t lastFrame = 200 * 8'000 + 1'800'000 + 99 * 8'000;
    for (int i = 0; i < 10; ++i)
        stats.refreshed(lastFrame + 1'000, 0, true);
    stats.refreshed(lastFrame + 2'000, 0, false);
    stats.refreshed(lastFrame + 3'000, 2, true);
    stats.refreshed(lastFrame + 500'000, 0, false);

    std::ostringstream out;
    stats.print(out, 3'000'000, 60);
    const std::string line = out.str();
    EXPECT_NE(line.find("300 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("mean frame period 8.000 ms against 8.000 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("99% of frames begin within 0.100 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("50.0 presents/s"), std::string::npos) << line;
    EXPECT_NE(line.find("in play 11 of 14 refreshes at 60 Hz showed a new picture (78.6%)"), std::string::npos)
        << line;
}

TEST(FrameStats, ARunWithoutFramesSaysSo)
{
    kv::FrameStats stats;
    stats.presented();
    std::ostringstream out;
    stats.print(out, 2'000'000, 60);
    EXPECT_NE(out.str().find("no frames were played"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("ms against"), std::string::npos) << out.str();
}

} // namespace
