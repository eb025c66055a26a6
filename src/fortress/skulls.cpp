#include "fortress/skulls.h"

#include "assets/sprites.h"
#include "fortress/cannons.h"
#include "shared/explosions.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// The four doors' columns; each is rows 52..64.
constexpr std::array<std::array<i16, 2>, 4> DOORS = {{{29, 78}, {102, 148}, {170, 218}, {240, 291}}};

// Walks the skull column by column; -1 cells are left alone, 0
// cells black, the others in `col`, or their own code when `col` is below 0.
void DrawSkullMask(Game& g, i16 x, i16 y, int col)
{
    for (int c = 0; c < SKULL_W; ++c)
        for (int r = 0; r < SKULL_H; ++r) {
            i16 v = g.skull[static_cast<std::size_t>(r * SKULL_W + c)];
            if (v == -1)
                continue;
            u8 colour = v == 0 ? u8{0} : static_cast<u8>(col < 0 ? v & 0xFF : col);
            g.m.put((y + r) * SCREEN_W + x + c, colour);
        }
}

} // namespace

void drawskull(Game& g, i16 x, i16 y)
{
    DrawSkullMask(g, x, y, -1);
}

void drawskullsilhouette(Game& g, i16 x, i16 y, i16 col)
{
    DrawSkullMask(g, x, y, col & 0xFF);
}

namespace {

// Row 65 is the fortress's barrier: every shot stops there until the doors
// are open, and afterwards on the pillar of each destroyed cannon.
bool BarrierStops(const GameState& s, i16 sx)
{
    for (std::size_t n = 0; n < CANNONS.size(); ++n)
        if (s.fortress.lazer[n] == 0 && sx > CANNONS[n].pillarlo && sx < CANNONS[n].pillarhi)
            return true;
    return s.fortress.stage2cnt != 0;
}

// Skull k takes shot i: it flashes, loses 2 of its life and bursts at 0.
void SkullHit(Game& g, std::size_t k, int i)
{
    FortressState& fortress = g.s.fortress;
    drawskullsilhouette(g, fortress.skullposx[k], fortress.skullposy, fortress.skull_life[k] > 10 ? i16{74} : i16{4});
    fortress.skull_life[k] -= 2;
    if (fortress.skull_life[k] == 0) {
        drawskullsilhouette(g, fortress.skullposx[k], fortress.skullposy, 0);
        StartExplosion(g.s.expl, fortress.skullposx[k] + 3, fortress.skullposy + 3);
        AddScore(g.m, g.s.progress, 300);
        --fortress.ant_skulls;
    }
    RetireShot(g, i, ShotErase::Streaks);
}

} // namespace

void FortressShotTest(Game& g, int i)
{
    const GameState& s = g.s;
    std::size_t n = static_cast<std::size_t>(i);
    if (s.shots.shoty[n] == 81)
        CannonShotTest(g, i);
    else if (s.shots.shoty[n] == 65 && BarrierStops(s, s.shots.shotx[n]))
        RetireShot(g, i, ShotErase::Streaks);
    if (s.shots.hits || s.shots.shoty[n] >= s.fortress.skullposy + SKULL_H)
        return;
    for (std::size_t k = 0; k < NUM_SKULLS; ++k)
        if (s.fortress.skull_life[k] && SHOT_ON_SKULL_X.has(s.fortress.skullposx[k] - s.shots.shotx[n])) {
            SkullHit(g, k, i);
            return;
        }
}

void FortressStep(Game& g)
{
    FortressState& fortress = g.s.fortress;

    // The door timer runs until the doors are fully open.
    if (fortress.stage2cnt) {
        ++fortress.stage2cnt;
        if (fortress.stage2cnt == 2000)
            fortress.open_doors = true;
    }

    // Once the doors are open the skulls move a pixel every fifth frame,
    // between rows 17 and 121.
    if (fortress.stage2cnt == 0) {
        ++fortress.skull_cnt;
        if (fortress.skull_cnt == 5) {
            fortress.skull_cnt = 0;
            fortress.skullposy += fortress.skull_yadd;
            bool turn = fortress.skullposy > 120 || fortress.skullposy < 18;
            for (std::size_t k = 0; k < NUM_SKULLS; ++k)
                if (fortress.skull_life[k])
                    drawskull(g, fortress.skullposx[k], fortress.skullposy);
            if (turn)
                fortress.skull_yadd = -fortress.skull_yadd;
        }
    }

    // The doors open one row every 25 frames, from row 52 to row 64.
    if (fortress.open_doors) {
        ++fortress.doors_cnt;
        if (fortress.doors_cnt == 25) {
            fortress.doors_cnt = 0;
            for (const auto& door : DOORS)
                drawbox(g, door[0], fortress.doors_yp, door[1] - door[0] + 1, 1, 0);
            ++fortress.doors_yp;
            if (fortress.doors_yp == 65) {
                fortress.open_doors = false;
                fortress.stage2cnt = 0;
            }
        }
    }

    CannonDestruction(g);
    LaserSchedule(g);
    LaserBeams(g);
}

} // namespace kv
