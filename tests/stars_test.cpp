// The starfield: its speeds, its wrap at the bottom, how it passes behind
// what is drawn, and how it stands still on the skull level.

#include "rig.h"

#include "shared/stars.h"

namespace {

using kvtest::Rig;

// Star 0 at (x, y) with period p; the other stars far from it, high up, so
// that none of them wraps or crosses it during a test.
void PlaceStar(Rig& rig, int x, int y, int p)
{
    for (int s = 1; s < kv::NUM_STARS; ++s) {
        rig.g->startab[static_cast<std::size_t>(3 * s)] = static_cast<kv::i16>(200 + s);
        rig.g->startab[static_cast<std::size_t>(3 * s + 1)] = 20;
    }
    rig.g->startab[0] = static_cast<kv::i16>(x);
    rig.g->startab[1] = static_cast<kv::i16>(y);
    rig.g->startab[2] = static_cast<kv::i16>(p);
}

int StarY(Rig& rig) { return rig.g->startab[1]; }

TEST(Stars, APeriodPStarMovesOnePixelEvery3PFrames)
{
    struct Case { int period; int framesPerPixel; };
    for (Case c : {Case{1, 3}, Case{2, 6}, Case{5, 15}}) {
        Rig rig;
        PlaceStar(rig, 100, 50, c.period);
        for (int pixel = 1; pixel <= 3; ++pixel) {
            for (int f = 1; f < c.framesPerPixel; ++f)
                kv::StarStep(*rig.g);
            EXPECT_EQ(StarY(rig), 50 + pixel - 1) << c.period;
            kv::StarStep(*rig.g);
            EXPECT_EQ(StarY(rig), 50 + pixel) << c.period;
        }
        // Drawn in its shade at the row it had, the row before erased.
        EXPECT_EQ(rig.m.get(100, 52), 120 + c.period);
        EXPECT_EQ(rig.m.get(100, 51), 0);
        EXPECT_EQ(rig.g->s.stars.starspeed, 0);
    }
}

TEST(Stars, AStarPassesBehindWhatIsNotBlack)
{
    Rig rig;
    PlaceStar(rig, 100, 50, 1);
    rig.m.put(100, 52, 200);
    for (int call = 0; call < 4; ++call) {
        kv::UpdateStarfield(*rig.g);
        EXPECT_EQ(rig.m.get(100, 52), 200) << call;
    }
    // Drawn at 50, 51, hidden at 52, out again at 53.
    EXPECT_EQ(rig.m.get(100, 50), 0);
    EXPECT_EQ(rig.m.get(100, 51), 0);
    EXPECT_EQ(rig.m.get(100, 53), 121);
}

TEST(Stars, OnlyStarColoursAreErasedWhereAStarWasDrawn)
{
    struct Case { std::uint8_t over; std::uint8_t after; };
    for (Case c : {Case{120, 0}, Case{123, 0}, Case{127, 0}, Case{119, 119}, Case{128, 128}, Case{255, 255}}) {
        Rig rig;
        PlaceStar(rig, 100, 50, 1);
        kv::UpdateStarfield(*rig.g);
        ASSERT_EQ(rig.m.get(100, 50), 121);
        rig.m.put(100, 50, c.over); // something else drawn over the star
        kv::UpdateStarfield(*rig.g);
        EXPECT_EQ(rig.m.get(100, 50), c.after) << int(c.over);
    }
}

TEST(Stars, TheFirstCallAfterANewGameLooksAtRowZero)
{
    Rig rig;
    PlaceStar(rig, 100, 50, 1);
    rig.g->startab[3] = 101;
    rig.m.put(100, 0, 124);
    rig.m.put(101, 0, 130);
    kv::UpdateStarfield(*rig.g);
    EXPECT_EQ(rig.m.get(100, 0), 0);
    EXPECT_EQ(rig.m.get(101, 0), 130);
}

TEST(Stars, AStarLeavingRow194WrapsToTheTopAtANewSpeed)
{
    Rig rig;
    PlaceStar(rig, 100, 194, 3);
    rig.g->starcnt[0] = 2;
    kv::Random next = rig.m.rng;
    const int period = next.draw(5) + 1;
    kv::UpdateStarfield(*rig.g);
    EXPECT_EQ(rig.m.get(100, 194), 123);
    EXPECT_EQ(StarY(rig), 0);
    EXPECT_EQ(rig.g->starcnt[0], 0);
    EXPECT_EQ(rig.g->startab[2], period);
    EXPECT_EQ(rig.m.rng.next(), next.next()) << "one draw for the one wrap";

    kv::UpdateStarfield(*rig.g);
    EXPECT_EQ(rig.m.get(100, 194), 0);
    EXPECT_EQ(rig.m.get(100, 0), 120 + period);
}

TEST(Stars, OnTheSkullLevelTheyStandStillAndAreRedrawn)
{
    Rig rig;
    rig.g->s.progress.stage = kv::Stage::Fortress;
    PlaceStar(rig, 100, 50, 4);
    const auto startab = rig.g->startab;
    kv::StarStep(*rig.g);
    EXPECT_EQ(rig.m.get(100, 50), 124);
    rig.m.put(100, 50, 0);       // cleared by something passing
    rig.m.put(201, 20, 90);      // star 1 covered
    for (int f = 0; f < 30; ++f)
        kv::StarStep(*rig.g);
    EXPECT_EQ(rig.m.get(100, 50), 124);
    EXPECT_EQ(rig.m.get(201, 20), 90);
    EXPECT_EQ(rig.g->startab, startab);
    EXPECT_EQ(rig.g->s.stars.starspeed, 0);
    EXPECT_EQ(rig.g->starcnt, (std::array<kv::i16, kv::NUM_STARS>{}));
}

} // namespace
