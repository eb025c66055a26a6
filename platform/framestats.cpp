/*
 * Collects timing samples while a run lasts and turns them into one line of text. frameBegins
 * stores each pass's lateness and, for two plain frames in a row, the interval between them;
 * refreshed uses the last pass's start to tell play from waiting. print works on these without
 * changing them and adds the processor time of the whole process.
 */
#include "platform/framestats.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace kv {

namespace {

// An interval this long held a blocking screen (a pause, READY, a level
// change), not a plain frame.
constexpr std::int64_t PLAIN_FRAME_LIMIT_US = 250'000;

// User and kernel time summed over the process's threads, so the share printed can exceed 100% of
// one core.
double ProcessCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    // Both in units of 100 ns.
    auto seconds = [](const FILETIME& t) {
        // The two 32-bit halves form one 64-bit count: high 1 and low 0 give 4294967296 units,
        // about 429.5 s.
        return static_cast<double>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(user) + seconds(kernel);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

} // namespace

void FrameStats::frameBegins(std::uint32_t frame, std::int64_t realUs, std::int64_t scheduledUs)
{
    ++frames;
    lateUs.push_back(realUs - scheduledUs);
    // For schedules 100000 and 130000 with real starts 100200 and 130500, the designed interval is
    // 30000, the real one 30300, and the lateness 200 and then 500.
    std::int64_t designed = scheduledUs - lastScheduledUs;
    // A lastFrame of 0 means no pass came before. The limit tests the designed interval, not the
    // real one, so a plain frame that ran very late still counts.
    if (lastFrame != 0 && frame == lastFrame + 1 && designed < PLAIN_FRAME_LIMIT_US)
        plain.push_back({realUs - lastRealUs, designed});
    lastFrame = frame;
    lastRealUs = realUs;
    lastScheduledUs = scheduledUs;
}

void FrameStats::refreshed(std::int64_t realUs, std::int64_t missed, bool shown)
{
    // In play a frame began within the last few refreshes: the picture is
    // new at every refresh.
    constexpr std::int64_t PLAY_GAP_US = 50'000;
    if (frames == 0 || realUs - lastRealUs > PLAY_GAP_US)
        return;
    // With `missed` at 2, three refreshes are added to the total but at most one to those shown.
    playRefreshes += 1 + missed;
    playShown += shown ? 1 : 0;
}

void FrameStats::print(std::ostream& out, std::int64_t wallUs, int refreshHz) const
{
    double real = 0, designed = 0;
    for (const Sample& s : plain) {
        real += static_cast<double>(s.realUs);
        designed += static_cast<double>(s.scheduledUs);
    }
    // At least 1, so without any interval the means come out as 0 instead of dividing by zero.
    std::size_t n = std::max<std::size_t>(plain.size(), 1);
    std::vector<std::int64_t> late = lateUs;
    std::sort(late.begin(), late.end());
    // The index rounds down: 200 samples give 199 * 99 / 100 = 197, the third largest value.
    std::int64_t p99 = late.empty() ? 0 : late[(late.size() - 1) * 99 / 100];
    double wall = std::max(static_cast<double>(wallUs), 1.0) / 1e6;
    double cpu = 100.0 * ProcessCpuSeconds() / wall;
    char line[512];
    if (frames == 0) {
        std::snprintf(line, sizeof line,
                      "kveltrim: no frames were played (the run ended before a game began); %.1f presents/s; "
                      "CPU %.1f%% of one core\n",
                      static_cast<double>(presents) / wall, cpu);
        out << line;
        return;
    }
    std::snprintf(line, sizeof line,
                  "kveltrim: %u frames; mean frame period %.3f ms against %.3f ms (6 + WAIT); "
                  "99%% of frames begin within %.3f ms of their deadline; %.1f presents/s; "
                  "in play %lld of %lld refreshes at %d Hz showed a new picture (%.1f%%); CPU %.1f%% of one core\n",
                  frames, real / 1000.0 / static_cast<double>(n), designed / 1000.0 / static_cast<double>(n),
                  static_cast<double>(p99) / 1000.0, static_cast<double>(presents) / wall,
                  static_cast<long long>(playShown), static_cast<long long>(playRefreshes), refreshHz,
                  playRefreshes ? 100.0 * static_cast<double>(playShown) / static_cast<double>(playRefreshes) : 0.0,
                  cpu);
    out << line;
}

} // namespace kv
