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
void Fire(GameState& s)
{
    if (s.shots.shot_key_enable == 0 || s.shots.ant_shots >= s.shots.MAX_SHOTS || s.ship.SHIP_HIT != 0)
        return;
    std::size_t i = 0;
    while (i < NUM_SHOTS && s.shots.shotx[i] != 0)
        ++i;
    if (i == NUM_SHOTS)
        return;
    ++s.shots.ant_shots;
    s.shots.shot_key_enable = 0;
    s.shots.shotx[i] = s.ship.shipx;
    s.shots.shoty[i] = 155;
    s.ship.rekyl = 1;
}

} // namespace

KeyCommand KeyboardStep(Game& g)
{
    GameState& s = g.s;
    // The byte stays until the next key event, so a held key acts every frame.
    s.run.key = static_cast<i8>(g.m.port60());
    switch (s.run.key) {
    case KeyDown(scan::PERIOD):
        s.ship.RIGHT = 1;
        s.ship.LEFT = 0;
        break;
    case KeyDown(scan::COMMA):
        s.ship.LEFT = 1;
        s.ship.RIGHT = 0;
        break;
    case KeyUp(scan::PERIOD):
        s.ship.RIGHT = 0;
        break;
    case KeyUp(scan::COMMA):
        s.ship.LEFT = 0;
        break;
    case KeyDown(scan::SPACE):
        Fire(s);
        break;
    case KeyUp(scan::SPACE):
        s.shots.shot_key_enable = 1;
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
    GameState& s = g.s;
    if (s.ship.RIGHT && s.ship.shipx < s.ship.MAXX) {
        ++s.ship.shipx;
        s.ship.ship_pos_endret = 1;
    } else if (s.ship.LEFT && s.ship.shipx > s.ship.MINX) {
        --s.ship.shipx;
        s.ship.ship_pos_endret = 1;
    }

    if (s.ship.rekyl) {
        // A ship that also moved keeps ship_pos_endret and is drawn again next frame.
        drawship(g, 1, s.ship.shipx, SHIP_Y);
        s.ship.rek_cnt = 12;
        s.ship.rekyl = 0;
    } else if (s.ship.ship_pos_endret) {
        drawship(g, s.ship.rek_cnt != 0 ? 1 : 0, s.ship.shipx, SHIP_Y);
        s.ship.ship_pos_endret = 0;
    } else {
        // As many frame-buffer writes as drawing the ship, so a standing ship
        // costs a frame as much time as a moving one.
        for (int n = 0; n < SHIP_W * SHIP_H; ++n)
            g.m.put(s.ship.shipx + 1, 199, 0);
    }

    if (s.ship.rek_cnt != 0) {
        --s.ship.rek_cnt;
        if (s.ship.rek_cnt == 0)
            drawship(g, 0, s.ship.shipx, SHIP_Y);
    }
}

void ShotStep(Game& g, int i)
{
    GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    const int sx = s.shots.shotx[slot];
    const int sy = s.shots.shoty[slot];
    // Only image columns 2 and 19 are drawn; column 19 lands at offset 20.
    for (int a = 0; a < 3; ++a) {
        g.m.put(sx + 2, sy + a, s.sprites.shot[static_cast<std::size_t>(a * SHOT_W + 2)]);
        g.m.put(sx + 20, sy + a, s.sprites.shot[static_cast<std::size_t>(a * SHOT_W + 19)]);
    }
    g.m.put(sx + 2, sy + 3, 0);
    g.m.put(sx + 20, sy + 3, 0);

    const i16 top = s.progress.stage == Stage::Fortress ? 15 : 5;
    --s.shots.shoty[slot];
    if (s.shots.shoty[slot] < top)
        RetireShot(g, i, ShotErase::Block);
}

} // namespace kv
