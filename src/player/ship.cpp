#include "player/ship.h"

#include "assets/sprites.h"
#include "shared/shots.h"

namespace kv {

namespace {

// The keyboard event bytes play acts on, as signed bytes: make codes on key
// down, make + 128 on key up.
constexpr i8 KEY_PERIOD_DOWN = 0x34;
constexpr i8 KEY_COMMA_DOWN = 0x33;
constexpr i8 KEY_PERIOD_UP = static_cast<i8>(0xB4);
constexpr i8 KEY_COMMA_UP = static_cast<i8>(0xB3);
constexpr i8 KEY_SPACE_DOWN = 0x39;
constexpr i8 KEY_SPACE_UP = static_cast<i8>(0xB9);
constexpr i8 KEY_P_DOWN = 0x19;
constexpr i8 KEY_ESC_DOWN = 0x01;

// Fires into the lowest free slot, if the fire key was let go since the
// last shot, a slot may be used and the ship is flying.
void Fire(GameState& s)
{
    if (s.shot_key_enable == 0 || s.ant_shots >= s.MAX_SHOTS || s.SHIP_HIT != 0)
        return;
    std::size_t i = 0;
    while (i < NUM_SHOTS && s.shotx[i] != 0)
        ++i;
    if (i == NUM_SHOTS)
        return;
    ++s.ant_shots;
    s.shot_key_enable = 0;
    s.shotx[i] = s.shipx;
    s.shoty[i] = 155;
    s.rekyl = 1;
}

} // namespace

KeyCommand KeyboardStep(Game& g)
{
    GameState& s = g.s;
    // The byte stays until the next key event, so a held key acts every frame.
    s.key = static_cast<i8>(g.m.port60());
    switch (s.key) {
    case KEY_PERIOD_DOWN:
        s.RIGHT = 1;
        s.LEFT = 0;
        break;
    case KEY_COMMA_DOWN:
        s.LEFT = 1;
        s.RIGHT = 0;
        break;
    case KEY_PERIOD_UP:
        s.RIGHT = 0;
        break;
    case KEY_COMMA_UP:
        s.LEFT = 0;
        break;
    case KEY_SPACE_DOWN:
        Fire(s);
        break;
    case KEY_SPACE_UP:
        s.shot_key_enable = 1;
        break;
    case KEY_P_DOWN:
        return KeyCommand::Pause;
    case KEY_ESC_DOWN:
        return KeyCommand::Quit;
    default:
        break;
    }
    return KeyCommand::None;
}

void ShipStep(Game& g)
{
    GameState& s = g.s;
    if (s.RIGHT && s.shipx < s.MAXX) {
        ++s.shipx;
        s.ship_pos_endret = 1;
    } else if (s.LEFT && s.shipx > s.MINX) {
        --s.shipx;
        s.ship_pos_endret = 1;
    }

    if (s.rekyl) {
        // A ship that also moved keeps ship_pos_endret and is drawn again next frame.
        drawship(g, 1, s.shipx, 150);
        s.rek_cnt = 12;
        s.rekyl = 0;
    } else if (s.ship_pos_endret) {
        drawship(g, s.rek_cnt != 0 ? 1 : 0, s.shipx, 150);
        s.ship_pos_endret = 0;
    } else {
        // As many frame-buffer writes as drawing the ship, so a standing ship
        // costs a frame as much time as a moving one.
        for (int n = 0; n < 22 * 23; ++n)
            g.m.put(s.shipx + 1, 199, 0);
    }

    if (s.rek_cnt != 0) {
        --s.rek_cnt;
        if (s.rek_cnt == 0)
            drawship(g, 0, s.shipx, 150);
    }
}

void ShotStep(Game& g, int i)
{
    GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    const int sx = s.shotx[slot];
    const int sy = s.shoty[slot];
    // Only image columns 2 and 19 are drawn; column 19 lands at offset 20.
    for (int a = 0; a < 3; ++a) {
        g.m.put(sx + 2, sy + a, s.shot[static_cast<std::size_t>(a * 21 + 2)]);
        g.m.put(sx + 20, sy + a, s.shot[static_cast<std::size_t>(a * 21 + 19)]);
    }
    g.m.put(sx + 2, sy + 3, 0);
    g.m.put(sx + 20, sy + 3, 0);

    const i16 top = s.stage == 2 ? 15 : 5;
    --s.shoty[slot];
    if (s.shoty[slot] < top)
        RetireShot(g, i, ShotErase::Block);
}

} // namespace kv
