// The eight formation paths: every reference point, the points built, the
// reach of the shown steps and the size of a step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "balls/wavepaths.h"
#include "rig.h"

namespace {

struct RefPoint {
    int path, n, x, y;
};

// The reference points of the paths, as (x, y).
constexpr RefPoint kRefPoints[] = {
    {0, 0, 309, 129}, {0, 148, 161, 129}, {0, 149, 160, 129}, {0, 150, 159, 129},
    {0, 228, 110, 79}, {0, 306, 159, 30}, {0, 385, 209, 80}, {0, 463, 160, 129},
    {0, 464, 160, 129}, {0, 623, 1, 129},
    {1, 0, 40, 5}, {1, 126, 40, 131}, {1, 127, 40, 132}, {1, 128, 41, 132},
    {1, 129, 42, 131}, {1, 383, 296, 4}, {1, 386, 299, 3},
    {2, 1, 2, 129}, {2, 622, 308, 129}, {2, 623, 309, 129},
    {3, 0, 280, 5}, {3, 128, 279, 132}, {3, 129, 278, 131}, {3, 383, 24, 4},
    {4, 0, 235, 0}, {4, 32, 252, 32}, {4, 65, 281, 65}, {4, 129, 249, 129},
    {4, 130, 248, 130}, {4, 194, 235, 66}, {4, 258, 257, 2}, {4, 259, 258, 1},
    {5, 94, 198, 10}, {5, 95, 199, 10}, {5, 135, 226, 30}, {5, 174, 200, 49},
    {5, 175, 200, 50}, {5, 254, 42, 50}, {5, 255, 41, 50}, {5, 295, 13, 70},
    {5, 334, 39, 89}, {5, 335, 40, 90}, {5, 468, 306, 90}, {5, 469, 308, 90},
    {6, 0, 85, 0}, {6, 259, 62, 1},
    {7, 0, 300, 10}, {7, 135, 84, 30}, {7, 469, 2, 90},
};

// First and last point built of each path (path 2 has no point 0).
constexpr int kFirstBuilt[8] = {0, 0, 1, 0, 0, 0, 0, 0};
constexpr int kLastBuilt[8] = {623, 386, 623, 386, 259, 469, 259, 469};
constexpr int kEnd[8] = {623, 384, 623, 384, 259, 469, 259, 469};

std::unique_ptr<kv::GameState> BuiltPaths()
{
    auto s = std::make_unique<kv::GameState>();
    kv::BuildWavePaths(*s);
    return s;
}

TEST(WavePaths, EveryReferencePoint)
{
    auto s = BuiltPaths();
    for (const RefPoint& r : kRefPoints) {
        const auto& p = s->paths.wav[static_cast<std::size_t>(r.path)][static_cast<std::size_t>(r.n)];
        EXPECT_EQ(p[0], r.x) << "path " << r.path << " point " << r.n;
        EXPECT_EQ(p[1], r.y) << "path " << r.path << " point " << r.n;
    }
}

// Both sit just below an integer: computed with a single-precision product
// they would round up to 130 and 227.
TEST(WavePaths, PointsJustBelowAnIntegerTruncate)
{
    auto s = BuiltPaths();
    EXPECT_EQ(s->paths.wav[0][149][1], 129);
    EXPECT_EQ(s->paths.wav[5][135][0], 226);
}

TEST(WavePaths, ShownStepsStayOnScreenAndMoveLittle)
{
    auto s = BuiltPaths();
    for (int k = 0; k < 8; ++k) {
        const auto& path = s->paths.wav[static_cast<std::size_t>(k)];
        int minx = 999, maxx = -999, miny = 999, maxy = -999;
        const int maxStep = (k == 5 || k == 7) ? 2 : 1;
        for (int n = 1; n < kEnd[k]; ++n) {
            const auto& p = path[static_cast<std::size_t>(n)];
            minx = std::min(minx, int{p[0]});
            maxx = std::max(maxx, int{p[0]});
            miny = std::min(miny, int{p[1]});
            maxy = std::max(maxy, int{p[1]});
            if (n > 1) {
                const auto& q = path[static_cast<std::size_t>(n - 1)];
                EXPECT_LE(std::abs(p[0] - q[0]), maxStep) << "path " << k << " point " << n;
                EXPECT_LE(std::abs(p[1] - q[1]), maxStep) << "path " << k << " point " << n;
            }
        }
        EXPECT_GE(minx, 2) << "path " << k;
        EXPECT_LE(maxx, 308) << "path " << k;
        EXPECT_GE(miny, 1) << "path " << k;
        EXPECT_LE(maxy, 132) << "path " << k;
    }
    // The reach is used in full: x 2 and 308 on paths 2 and 0, rows 1 and 132.
    EXPECT_EQ(s->paths.wav[0][1][0], 308);
    EXPECT_EQ(s->paths.wav[2][622][0], 308);
    EXPECT_EQ(s->paths.wav[0][622][0], 2);
    EXPECT_EQ(s->paths.wav[4][259][1], 1);
    EXPECT_EQ(s->paths.wav[1][127][1], 132);
}

// Each path fills exactly its own points: nothing before the first or after
// the last is written.
TEST(WavePaths, EachPathFillsItsOwnPoints)
{
    auto s = BuiltPaths();
    for (int k = 0; k < 8; ++k) {
        const auto& path = s->paths.wav[static_cast<std::size_t>(k)];
        for (int n = 0; n < kv::WAVE_POINTS; ++n) {
            const auto& p = path[static_cast<std::size_t>(n)];
            const bool built = n >= kFirstBuilt[k] && n <= kLastBuilt[k];
            if (built)
                EXPECT_TRUE(p[0] != 0 || p[1] != 0) << "path " << k << " point " << n;
            else
                EXPECT_TRUE(p[0] == 0 && p[1] == 0) << "path " << k << " point " << n;
        }
    }
}

// The mirrored and reversed paths follow their originals point for point.
TEST(WavePaths, MirroredAndReversedPaths)
{
    auto s = BuiltPaths();
    for (int n = 1; n <= 623; ++n)
        EXPECT_EQ(s->paths.wav[2][static_cast<std::size_t>(n)], s->paths.wav[0][static_cast<std::size_t>(623 - n)]) << n;
    struct Mirror { int to, from, last, about; };
    for (const Mirror& m : {Mirror{3, 1, 386, 320}, Mirror{6, 4, 259, 320}, Mirror{7, 5, 469, 310}})
        for (int n = 0; n <= m.last; ++n) {
            const auto& p = s->paths.wav[static_cast<std::size_t>(m.to)][static_cast<std::size_t>(n)];
            const auto& q = s->paths.wav[static_cast<std::size_t>(m.from)][static_cast<std::size_t>(n)];
            EXPECT_EQ(p[0], m.about - q[0]) << "path " << m.to << " point " << n;
            EXPECT_EQ(p[1], q[1]) << "path " << m.to << " point " << n;
        }
}

// Every new game rebuilds the same table and puts every ball off its path.
TEST(WavePaths, NewGameBuildsTheTable)
{
    kvtest::Rig rig;
    kv::GameState& s = rig.g->s;
    auto fresh = BuiltPaths();
    EXPECT_EQ(s.paths.wav, fresh->paths.wav);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s.paths.end[static_cast<std::size_t>(k)], kEnd[k]);
    for (kv::i16 b : s.waves.bpos)
        EXPECT_EQ(b, -1);

    s.paths.wav[0][200] = {1, 2};
    s.waves.bpos[3] = 40;
    kv::NewGameReset(*rig.g);
    EXPECT_EQ(s.paths.wav, fresh->paths.wav);
    EXPECT_EQ(s.waves.bpos[3], -1);
}

} // namespace
