// The bouncing balls and the explosions: movement and its limits, the shot
// test, kills and the thinning of the bombing, and the explosion slots.

#include "play_rig.h"

namespace {

using namespace playtest;

// The x (or y) at which ball 0 is drawn in each of `frames` ball steps.
std::vector<int> DrawnPath(Rig& rig, int frames, bool vertical)
{
    kv::GameState& s = rig.g->s;
    std::vector<int> path;
    for (int f = 0; f < frames; ++f) {
        path.push_back(vertical ? s.balls.y[0] : s.balls.x[0]);
        kv::BallStep(*rig.g);
    }
    return path;
}

TEST(Balls, BounceLimitsAndSettling)
{
    struct Case { kv::i16 start, period; bool vertical; std::vector<int> drawn; };
    // Derived step by step from the ball step: the edge tests run every
    // frame, whether or not the ball moved in it.
    const Case cases[] = {
        {0, -3, false, {0, 1, 2, 2, 3, 3, 3, 3, 3, 4}},
        {2, -1, false, {2, 2, 3, 4}},
        {306, 1, false, {306, 306, 305, 304}},
        {305, 2, false, {305, 305, 306, 306, 306, 306, 305}},
        {96, 1, true, {96, 96, 95}},
        {2, -2, true, {2, 3, 4, 4, 5}},
    };
    for (const Case& c : cases) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.balls.x.fill(-100);
        s.balls.x[0] = c.vertical ? kv::i16{100} : c.start;
        s.balls.y[0] = c.vertical ? c.start : kv::i16{50};
        s.balls.xp[0] = c.vertical ? kv::i16{1} : c.period;
        s.balls.yp[0] = c.vertical ? c.period : kv::i16{1};
        s.balls.cntx[0] = s.balls.cnty[0] = 0;
        EXPECT_EQ(DrawnPath(rig, static_cast<int>(c.drawn.size()), c.vertical), c.drawn)
            << c.start << " " << c.period;
    }
}

TEST(Balls, PlacedBallsStayInsideTheirLimitsAndAreNeverDrawnAtX307)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    for (int level = 0; level < 3; ++level) {
        kv::PlaceBalls(*rig.g, 9, 3);
        s.balls.x[0] = 0; // the placement's extremes, as random(305) can give them
        s.balls.x[1] = 304;
        std::array<bool, 10> settled{};
        std::array<bool, 10> moved{};
        for (int f = 0; f < 3000; ++f) {
            for (std::size_t i = 0; i < 10; ++i) {
                ASSERT_LE(s.balls.x[i], 306) << "ball " << i << " frame " << f;
                ASSERT_GE(s.balls.x[i], 0);
                if (s.balls.x[i] >= 3)
                    settled[i] = true;
                if (settled[i]) {
                    ASSERT_GE(s.balls.x[i], 3) << "ball " << i << " frame " << f;
                }
                if (moved[i]) {
                    ASSERT_TRUE(s.balls.y[i] >= 3 && s.balls.y[i] <= s.progress.bottom) << "ball " << i << " frame " << f;
                }
            }
            kv::BallStep(*rig.g);
            for (std::size_t i = 0; i < 10; ++i)
                moved[i] = true;
        }
        // The ball's last column at x 306 is the screen's last.
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_TRUE(settled[i]);
    }
}

TEST(Balls, BallsAreDrawnWhereTheyStoodAndDeadSlotsEraseAt300_180)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.x.fill(-100);
    s.balls.x[4] = 50;
    s.balls.y[4] = 20;
    s.balls.xp[4] = 1;
    s.balls.yp[4] = 1;
    s.balls.ball_hit[4] = 16;
    rig.m.clear(180 * 320, 14 * 320, 77);
    kv::BallStep(*rig.g);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) {
            kv::i16 v = rig.g->ball[static_cast<std::size_t>(r * 14 + c)];
            std::uint8_t drawn = rig.m.get(50 + c, 20 + r);
            std::uint8_t erased = rig.m.get(300 + c, 180 + r);
            if (v == -1) {
                EXPECT_EQ(drawn, 0);
                EXPECT_EQ(erased, 77);
            } else {
                EXPECT_EQ(drawn, v == 0 ? 0 : static_cast<std::uint8_t>(v + 16 + 32));
                EXPECT_EQ(erased, 0);
            }
        }
    EXPECT_EQ(s.balls.x[4], 51);
    EXPECT_EQ(s.balls.y[4], 21);
}

TEST(Balls, TheShotBoxAndTheFirstQualifyingBall)
{
    struct Case { kv::i16 bx, by; bool hit; };
    // Shot at (100, 50): balls with x in 90..118 and y in 50..63 are hit.
    for (const Case& c : {Case{89, 55, false}, Case{90, 55, true}, Case{118, 55, true}, Case{119, 55, false},
                          Case{100, 49, false}, Case{100, 50, true}, Case{100, 63, true}, Case{100, 64, false}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.balls.x.fill(-100);
        s.balls.x[6] = c.bx;
        s.balls.y[6] = c.by;
        s.balls.ball_hit.fill(16);
        Shoot(s, 0, 100, 50);
        kv::BallShotTest(*rig.g, 0);
        EXPECT_EQ(s.shots.hits, c.hit ? 1 : 0) << c.bx << "," << c.by;
        EXPECT_EQ(s.balls.ball_hit[6], c.hit ? 8 : 16) << c.bx << "," << c.by;
    }

    // Two live balls in the box: the lower slot takes the hit, the other is untouched.
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.x.fill(-100);
    s.balls.x[3] = 110;
    s.balls.y[3] = 52;
    s.balls.x[5] = 95;
    s.balls.y[5] = 50;
    s.balls.x[1] = -100; // a dead ball in the box counts for nothing
    s.balls.y[1] = 50;
    s.balls.ball_hit.fill(16);
    Shoot(s, 2, 100, 50);
    kv::BallShotTest(*rig.g, 2);
    EXPECT_EQ(s.balls.ball_hit[3], 8);
    EXPECT_EQ(s.balls.ball_hit[5], 16);
    EXPECT_EQ(s.balls.ball_hit[1], 16);
}

TEST(Balls, AHitFlashesWhiteAndAKillExplodes)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.x.fill(-100);
    s.balls.x[2] = 120;
    s.balls.y[2] = 40;
    s.balls.ball_hit[2] = 16;
    rig.m.clear(0, kv::VRAM_SIZE, 5);
    Shoot(s, 1, 115, 38);
    kv::BallShotTest(*rig.g, 1);
    EXPECT_EQ(s.progress.score, 5);
    EXPECT_TRUE(ShowsText(rig.m, 12, 25, "5"));
    EXPECT_EQ(s.shots.hits, 1);
    EXPECT_EQ(s.shots.ant_shots, 0);
    EXPECT_EQ(s.shots.shotx[1], 0);
    EXPECT_EQ(s.shots.shoty[1], 0);
    // The shot's block is cleared, rows 39..41, after the white ball was drawn.
    EXPECT_EQ(Box(rig.m, 115, 39, 21, 3), std::vector<std::uint8_t>(21 * 3, 0));
    EXPECT_EQ(rig.m.get(115, 38), 5);
    // White where the ball has colour, black where it has 0, the rest untouched.
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) {
            kv::i16 v = rig.g->ball[static_cast<std::size_t>(r * 14 + c)];
            std::uint8_t px = rig.m.get(120 + c, 40 + r);
            if (r < 2)
                continue; // inside the cleared shot block
            EXPECT_EQ(px, v == -1 ? 5 : v == 0 ? 0 : 15) << r << "," << c;
        }

    s.shots.hits = 0;
    Shoot(s, 0, 115, 38);
    kv::BallShotTest(*rig.g, 0);
    EXPECT_EQ(s.progress.score, 20);
    EXPECT_EQ(s.balls.x[2], -100);
    EXPECT_EQ(s.balls.y[2], 40);
    EXPECT_EQ(s.balls.ant_balls_hit, 1);
    EXPECT_EQ(s.expl.ant_expl, 1);
    EXPECT_EQ(s.expl.explx[0], 120);
    EXPECT_EQ(s.expl.exply[0], 40);
    EXPECT_TRUE(ShowsText(rig.m, 12, 25, "20"));
}

TEST(Balls, KillsFourToTenLowerMaxBombsToThree)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.ball_hit.fill(8);
    std::vector<int> maxBombs;
    for (std::size_t i = 0; i < 10; ++i) {
        s.balls.x[i] = static_cast<kv::i16>(20 + 28 * static_cast<int>(i));
        s.balls.y[i] = 60;
    }
    for (std::size_t i = 0; i < 10; ++i) {
        Shoot(s, 0, s.balls.x[i], 60);
        kv::BallShotTest(*rig.g, 0);
        maxBombs.push_back(s.bombs.MAX_BOMBS);
    }
    EXPECT_EQ(maxBombs, (std::vector<int>{10, 10, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(s.balls.ant_balls_hit, 10);
    EXPECT_EQ(s.progress.score, 150);
    // Seven explosions run; the three kills beyond them are not counted.
    EXPECT_EQ(s.expl.ant_expl, 7);
}

TEST(Explosions, PicturesAtFPlus7Plus8kAndTheSlotFreeAtFPlus95)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    rig.m.clear(0, kv::VRAM_SIZE, 99);
    // Frame F starts the explosion before its explosion step.
    kv::StartExplosion(rig.g->s.expl, 40, 70);
    const std::vector<std::uint8_t> untouched(256, 99);
    std::vector<int> drawnAt;
    int freeAt = -1;
    for (int f = 0; f < 120; ++f) {
        // Every picture is opaque, so a step that draws changes the whole square.
        rig.m.clear(71 * 320, 16 * 320, 99);
        kv::ExplosionStep(*rig.g);
        std::vector<std::uint8_t> square = Box(rig.m, 40, 71, 16, 16);
        if (square != untouched) {
            EXPECT_EQ(square, ExplosionImage(s, static_cast<int>(drawnAt.size()))) << f;
            drawnAt.push_back(f);
        }
        if (freeAt < 0 && s.expl.explx[0] == 0)
            freeAt = f;
    }
    std::vector<int> expected;
    for (int k = 0; k < 12; ++k)
        expected.push_back(7 + 8 * k);
    EXPECT_EQ(drawnAt, expected);
    EXPECT_EQ(freeAt, 95);
    EXPECT_EQ(s.expl.ant_expl, 0);
    // The square starts one row below y; around it nothing was touched.
    EXPECT_EQ(Box(rig.m, 40, 70, 16, 1), std::vector<std::uint8_t>(16, 99));
    EXPECT_EQ(Box(rig.m, 40, 87, 16, 1), std::vector<std::uint8_t>(16, 99));
    EXPECT_EQ(Box(rig.m, 39, 71, 1, 16), std::vector<std::uint8_t>(16, 99));
    EXPECT_EQ(Box(rig.m, 56, 71, 1, 16), std::vector<std::uint8_t>(16, 99));
    EXPECT_EQ(s.progress.end_of_level, 0);
}

TEST(Explosions, SlotsInOrderAndAStartWithAllSevenBusyIsDropped)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    for (int n = 0; n < 8; ++n)
        kv::StartExplosion(rig.g->s.expl, static_cast<kv::i16>(10 + 20 * n), 30);
    EXPECT_EQ(s.expl.ant_expl, 7);
    EXPECT_EQ(s.expl.explx, (std::array<kv::i16, 7>{10, 30, 50, 70, 90, 110, 130}));
    s.balls.ant_balls_hit = 10;
    int frames = 0;
    while (s.expl.ant_expl != 0 && frames < 200) {
        kv::ExplosionStep(*rig.g);
        ++frames;
        // All started in one frame: all finish in one frame.
        if (s.expl.ant_expl != 0) {
            EXPECT_EQ(s.expl.ant_expl, 7);
        }
    }
    EXPECT_EQ(frames, 96);
    EXPECT_EQ(s.progress.end_of_level, 1);
    // The dropped one left nothing behind.
    EXPECT_EQ(Box(rig.m, 150, 31, 16, 16), std::vector<std::uint8_t>(256, 0));

    // A freed slot is the first taken again.
    kv::StartExplosion(rig.g->s.expl, 200, 30);
    EXPECT_EQ(s.expl.explx[0], 200);
    EXPECT_EQ(s.expl.ant_expl, 1);
}

TEST(Explosions, AnyFinishingExplosionEndsTheLevelAfterTheLastKill)
{
    struct Case { kv::i16 ballsHit, skulls; kv::i16 endOfLevel; };
    for (const Case& c : {Case{10, 4, 1}, Case{9, 4, 0}, Case{0, 0, 1}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.balls.ant_balls_hit = c.ballsHit;
        s.fortress.ant_skulls = c.skulls;
        // A pickup's explosion, not a ball's.
        kv::StartExplosion(rig.g->s.expl, 120, 99);
        for (int f = 0; f < 95; ++f)
            kv::ExplosionStep(*rig.g);
        EXPECT_EQ(s.progress.end_of_level, 0);
        kv::ExplosionStep(*rig.g);
        EXPECT_EQ(s.progress.end_of_level, c.endOfLevel) << c.ballsHit << " " << c.skulls;
    }
}

} // namespace
