#include "balls/wavepaths.h"

#include <cmath>

namespace kv {

namespace {

// Sets point i of path k to (a, b) and moves on to the next point.
void AddPoint(GameState& s, std::size_t k, int& i, i16 a, i16 b)
{
    s.paths.wav[k][static_cast<std::size_t>(i)] = {a, b};
    ++i;
}

// The angle is kept in single precision: every step is added in double
// precision and the sum rounded back to a float, so the curves hit the same
// pixels every time (the first circle point must truncate to 129, not 130).
void StepDes(GameState& s, double step)
{
    s.paths.des = static_cast<float>(static_cast<double>(s.paths.des) + step);
}

// A curve coordinate: computed in double precision from the float angle and
// truncated toward zero.
int CosPoint(const GameState& s, double factor, double offset)
{
    return static_cast<int>(std::cos(static_cast<double>(s.paths.des)) * factor + offset);
}

int SinPoint(const GameState& s, double factor, double offset)
{
    return static_cast<int>(std::sin(static_cast<double>(s.paths.des)) * factor + offset);
}

// Path 0: in from the right along row 129, once round the circle about
// (160, 80) from its bottom, and out to the left along row 129.
void BuildLoop(GameState& s)
{
    int i = 0;
    for (int a = 309; a >= 161; --a)
        AddPoint(s, 0, i, a, 129);
    int b = 0;
    s.paths.des = 1.570796f;
    while (static_cast<double>(s.paths.des) < 7.853981307179586) {
        int a = CosPoint(s, 50, 160);
        b = SinPoint(s, 50, 80);
        AddPoint(s, 0, i, a, b);
        StepDes(s, 0.02);
    }
    for (int a = 160; a >= 1; --a)
        AddPoint(s, 0, i, a, b);
}

// Paths 1 and 3: down column `column`, then climbing sideways one row every
// second point, `dir` pixels per point, for 260 points.
void BuildClimb(GameState& s, std::size_t k, int column, int dir)
{
    int i = 0;
    for (int b = 5; b <= 131; ++b)
        AddPoint(s, k, i, column, b);
    int b = 132;
    int j = 0;
    for (int n = 0; n < 260; ++n) {
        AddPoint(s, k, i, column + dir * n, b);
        if (++j == 2) {
            j = 0;
            --b;
        }
    }
}

// Path 4: weaving down around x 260 and back up with half the angular step.
void BuildWeave(GameState& s)
{
    int i = 0;
    s.paths.des = 3.1415927f;
    for (int a = 0; a <= 129; ++a) {
        AddPoint(s, 4, i, CosPoint(s, 25, 260), a);
        StepDes(s, 0.04);
    }
    for (int a = 130; a >= 1; --a) {
        AddPoint(s, 4, i, CosPoint(s, 25, 260), a);
        StepDes(s, 0.02);
    }
}

// Path 5: zigzagging down the screen, with a bulge at each turn.
void BuildZigzag(GameState& s)
{
    int i = 0;
    for (int a = 10; a <= 198; a += 2)
        AddPoint(s, 5, i, a, 10);
    s.paths.des = 0.0f;
    for (int a = 0; a <= 79; ++a) {
        AddPoint(s, 5, i, SinPoint(s, 28, 199), a / 2 + 10);
        StepDes(s, 0.039269);
    }
    for (int a = 200; a >= 42; a -= 2)
        AddPoint(s, 5, i, a, 50);
    s.paths.des = 0.0f;
    for (int a = 0; a <= 79; ++a) {
        AddPoint(s, 5, i, static_cast<int>(41 - std::sin(static_cast<double>(s.paths.des)) * 28), a / 2 + 50);
        StepDes(s, 0.039269);
    }
    for (int a = 40; a <= 308; a += 2)
        AddPoint(s, 5, i, a, 90);
}

// Path `to` is path `from` mirrored about x = mirror / 2, point for point.
void BuildMirror(GameState& s, std::size_t to, std::size_t from, std::size_t points, int mirror)
{
    auto& dst = s.paths.wav[to];
    const auto& src = s.paths.wav[from];
    for (std::size_t n = 0; n < points; ++n) {
        dst[n][0] = mirror - src[n][0];
        dst[n][1] = src[n][1];
    }
}

} // namespace

void BuildWavePaths(GameState& s)
{
    BuildLoop(s);
    BuildClimb(s, 1, 40, 1);
    // Path 2 is path 0 flown backwards; it has no point 0.
    for (int a = 1; a <= 623; ++a)
        s.paths.wav[2][static_cast<std::size_t>(a)] = s.paths.wav[0][static_cast<std::size_t>(623 - a)];
    BuildClimb(s, 3, 280, -1);
    BuildWeave(s);
    BuildZigzag(s);
    BuildMirror(s, 6, 4, 260, 320);
    BuildMirror(s, 7, 5, 470, 310);
}

} // namespace kv
