#include "player/ship.h"

#include "assets/sprites.h"
#include "shared/shots.h"

namespace kv {

namespace {

// The keyboard event byte as play reads it, a signed byte: the key's make
// code when it goes down, make + 128 when it comes up.
constexpr i8 KeyDown(std::uint8_t make)
{
    return static_cast<i8>(make);
}
constexpr i8 KeyUp(std::uint8_t make)
{
    return static_cast<i8>(make | scan::BREAK);
}

// Fires into the lowest free slot, if the fire key was let go since the
// last shot, a slot may be used and the ship is flying.
void Fire(ShotState& shots, ShipState& ship)
{
    if (!shots.shot_key_enable || shots.ant_shots >= shots.MAX_SHOTS || ship.SHIP_HIT)
        return;
    std::size_t i = 0;
    while (i < NUM_SHOTS && shots.shotx[i] != 0)
        ++i;
    if (i == NUM_SHOTS)
        return;
    ++shots.ant_shots;
    shots.shot_key_enable = false;
    shots.shotx[i] = ship.shipx;
    shots.shoty[i] = 155;
    ship.rekyl = true;
}

} // namespace

KeyCommand KeyboardStep(Game& g)
{
    RunState& run = g.s.run;
    ShipState& ship = g.s.ship;
    ShotState& shots = g.s.shots;
    // The byte stays until the next key event, so a held key acts every frame.
    run.key = static_cast<i8>(g.m.port60());
    switch (run.key) {
    case KeyDown(scan::PERIOD):
        ship.RIGHT = true;
        ship.LEFT = false;
        break;
    case KeyDown(scan::COMMA):
        ship.LEFT = true;
        ship.RIGHT = false;
        break;
    case KeyUp(scan::PERIOD):
        ship.RIGHT = false;
        break;
    case KeyUp(scan::COMMA):
        ship.LEFT = false;
        break;
    case KeyDown(scan::SPACE):
        Fire(shots, ship);
        break;
    case KeyUp(scan::SPACE):
        shots.shot_key_enable = true;
        break;
    case KeyDown(scan::P):
        return KeyCommand::Pause;
    case KeyDown(scan::ESC):
        return KeyCommand::Quit;
    default:
        break;
    }
    return KeyCommand::None;
}

void ShipStep(Game& g)
{
    ShipState& ship = g.s.ship;
    if (ship.RIGHT && ship.shipx < ship.MAXX) {
        ++ship.shipx;
        ship.ship_pos_endret = true;
    } else if (ship.LEFT && ship.shipx > ship.MINX) {
        --ship.shipx;
        ship.ship_pos_endret = true;
    }

    if (ship.rekyl) {
        // A ship that also moved keeps ship_pos_endret and is drawn again next frame.
        drawship(g, 1, ship.shipx, SHIP_Y);
        ship.rek_cnt = 12;
        ship.rekyl = false;
    } else if (ship.ship_pos_endret) {
        drawship(g, ship.rek_cnt != 0 ? 1 : 0, ship.shipx, SHIP_Y);
        ship.ship_pos_endret = false;
    } else {
        // As many frame-buffer writes as drawing the ship, so a standing ship
        // costs a frame as much time as a moving one.
        for (int n = 0; n < SHIP_W * SHIP_H; ++n)
            g.m.put(ship.shipx + 1, 199, 0);
    }

    if (ship.rek_cnt != 0) {
        --ship.rek_cnt;
        if (ship.rek_cnt == 0)
            drawship(g, 0, ship.shipx, SHIP_Y);
    }
}

void ShotStep(Game& g, int i)
{
    ShotState& shots = g.s.shots;
    const GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    const int sx = shots.shotx[slot];
    const int sy = shots.shoty[slot];
    // Only image columns 2 and 19 are drawn; column 19 lands at offset 20.
    for (int a = 0; a < 3; ++a) {
        g.m.put(sx + 2, sy + a, s.sprites.shot[static_cast<std::size_t>(a * SHOT_W + 2)]);
        g.m.put(sx + 20, sy + a, s.sprites.shot[static_cast<std::size_t>(a * SHOT_W + 19)]);
    }
    g.m.put(sx + 2, sy + 3, 0);
    g.m.put(sx + 20, sy + 3, 0);

    const i16 top = s.progress.stage == Stage::Fortress ? 15 : 5;
    --shots.shoty[slot];
    if (shots.shoty[slot] < top)
        RetireShot(g, i, ShotErase::Block);
}

} // namespace kv
