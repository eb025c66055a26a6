#include "fortress/doorwalls.h"

#include "assets/spritelayout.h"
#include "shared/levelend.h"
#include "shared/score.h"
#include "shared/shiphit.h"
#include "shared/shots.h"

namespace kv {

namespace {

// A wall's pixel; rows above the top of the screen are not drawn.
void Plot(Game& g, int x, int y, u8 colour)
{
    if (y >= 0)
        g.m.put(x, y, colour);
}

// The four post columns of a gap: two at each edge.
void PlotPosts(Game& g, int y, i16 xdstart, i16 xdend, u8 colour)
{
    Plot(g, xdend - 1, y, colour);
    Plot(g, xdend - 2, y, colour);
    Plot(g, xdstart + 1, y, colour);
    Plot(g, xdstart, y, colour);
}

// One wall's fields, as the wall step moves them.
struct Wall {
    i16& hyp;
    i16& cntx;
    i16& start;
    i16& slutt;
};

// Lowers one wall a row. Its drawn gap closes in 3 pixels a frame to the
// gap of its table row; at the bottom it scores 5 points per table row
// and starts again at the top with the row after next.
void WallStep(Game& g, Wall w)
{
    const GameState& s = g.s;
    const auto& gap = s.walls.hxdoor[static_cast<std::size_t>(w.cntx)];
    if (gap[0] > w.start)
        w.start += 3;
    if (gap[1] < w.slutt)
        w.slutt -= 3;
    drawhinder(g, w.hyp, w.start, w.slutt);
    if (w.hyp == 169) {
        removehinder(g, w.hyp, w.start, w.slutt);
        w.start = 3;
        w.slutt = 316;
        AddScore(g.m, g.s.progress, 5 * w.cntx);
        w.hyp = 2;
        w.cntx += 2;
    } else {
        ++w.hyp;
    }
}

// A wall at row hyp stops a shot on its bar outside the table's gap.
bool WallStops(const GameState& s, i16 hyp, i16 cntx, int i)
{
    std::size_t n = static_cast<std::size_t>(i);
    const auto& gap = s.walls.hxdoor[static_cast<std::size_t>(cntx)];
    return hyp < s.shots.shoty[n] && s.shots.shoty[n] < hyp + 6 && (s.shots.shotx[n] < gap[0] || s.shots.shotx[n] > gap[1] - SHOT_IN_GAP_W);
}

} // namespace

void drawhinder(Game& g, i16 yp, i16 xdstart, i16 xdend)
{
    // The bar: a black row wiping the one the wall left, then five shaded rows.
    static constexpr std::array<u8, 6> bar = {0, 40, 41, 42, 41, 40};
    for (int x = 0; x < xdstart; ++x)
        for (int r = 0; r < 6; ++r)
            Plot(g, x, yp + r, bar[static_cast<std::size_t>(r)]);
    for (int x = xdend; x < SCREEN_W; ++x)
        for (int r = 0; r < 6; ++r)
            Plot(g, x, yp + r, bar[static_cast<std::size_t>(r)]);

    // The top of the posts as the previous frame drew them.
    PlotPosts(g, yp - 2, xdstart, xdend, 0);

    // The previous frame's posts, 3 pixels further out before the gap narrowed.
    for (int y : {yp - 2, yp + 6, yp - 1, yp + 7}) {
        Plot(g, xdend + 2, y, 0);
        Plot(g, xdend + 1, y, 0);
        Plot(g, xdstart - 2, y, 0);
        Plot(g, xdstart - 3, y, 0);
    }

    // The posts, shaded top to bottom.
    for (int k = 0; k < 9; ++k)
        PlotPosts(g, yp - 1 + k, xdstart, xdend, static_cast<u8>(g.hcol[static_cast<std::size_t>(k)]));
}

void removehinder(Game& g, i16 yp, i16 xdstart, i16 xdend)
{
    for (int y = yp - 2; y <= yp + 7; ++y) {
        for (int x = 0; x <= xdstart + 3; ++x)
            Plot(g, x, y, 0);
        for (int x = xdend - 4; x < SCREEN_W; ++x)
            Plot(g, x, y, 0);
    }
}

void DoorWallShotTest(Game& g, int i)
{
    const GameState& s = g.s;
    // The table's gap counts, also while the drawn gap is still closing in.
    if (WallStops(s, s.walls.hyp1, s.walls.cntx1, i) || WallStops(s, s.walls.hyp2, s.walls.cntx2, i))
        RetireShot(g, i, ShotErase::Streaks);
}

void DoorWallStep(Game& g)
{
    WallState& walls = g.s.walls;
    const GameState& s = g.s;
    if (s.ship.SHIP_HIT)
        return; // the walls stand still while the ship explodes
    WallStep(g, {walls.hyp1, walls.cntx1, walls.x1start, walls.x1slutt});
    if (walls.del == 0)
        WallStep(g, {walls.hyp2, walls.cntx2, walls.x2start, walls.x2slutt});
    if (walls.del)
        --walls.del;
    if (walls.cntx2 > 26)
        WinGame(g.s.run);
}

void WallHitTest(Game& g)
{
    const GameState& s = g.s;
    i16 c;
    if (s.walls.hyp1 > 148)
        c = s.walls.cntx1;
    else if (s.walls.hyp2 > 148)
        c = s.walls.cntx2;
    else
        return;
    // The ship is measured against the table's gap, not the drawn one.
    const auto& gap = s.walls.hxdoor[static_cast<std::size_t>(c)];
    if (s.ship.shipx >= gap[0] && s.ship.shipx <= gap[1] - SHIP_W)
        return;
    HitShip(g.m, g.s.ship, ShipHit::Wall);
}

void WallReset(Game& g)
{
    WallState& walls = g.s.walls;
    walls.del = 85;
    removehinder(g, walls.hyp1, walls.hxdoor[static_cast<std::size_t>(walls.cntx1)][0], walls.hxdoor[static_cast<std::size_t>(walls.cntx1)][1]);
    removehinder(g, walls.hyp2, walls.hxdoor[static_cast<std::size_t>(walls.cntx2)][0], walls.hxdoor[static_cast<std::size_t>(walls.cntx2)][1]);
    walls.cntx1 = 0;
    walls.cntx2 = 1;
    walls.hyp1 = walls.hyp2 = 0;
    walls.x1start = walls.x2start = 3;
    walls.x1slutt = walls.x2slutt = 316;
}

} // namespace kv
