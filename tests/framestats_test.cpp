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

    std::ostringstream out;
    stats.print(out, 3'000'000);
    const std::string line = out.str();
    EXPECT_NE(line.find("300 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("mean frame period 8.000 ms against 8.000 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("99% of frames begin within 0.100 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("50.0 presents/s"), std::string::npos) << line;
}

} // namespace
