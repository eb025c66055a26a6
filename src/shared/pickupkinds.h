#pragma once
// The kinds of falling pickup, one row each: where the record keeps one,
// how it falls, what shooting and catching it give, and where the title's
// legend shows it. The pickup rules (balls/pickups), the level table, the
// title and the data builder's picture of it all take them from here.

#include <array>

#include "assets/spritelayout.h"
#include "game/gamestate.h"

namespace kv {

// What the ship gets for catching a pickup.
enum class PickupGift {
    Ship, // one ship more, and its reserve icon
    Shot, // one shot more in flight, up to 7; then points
};

struct PickupKind {
    i16 PickupState::*x;   // top-left x; 0: none falling
    i16 PickupState::*y;   // top-left y
    i16 PickupState::*cnt; // frames since it last fell a pixel
    i16 period;            // frames per pixel of fall
    int size;              // width and height of its picture
    const u8* (*picture)(const SpriteBanks&);
    i16 shotPoints;        // for shooting it down
    std::array<u8, 3> flash; // the background's colour while it is caught
    PickupGift gift;
    // The title's legend: the label at a text cell, the picture beside it.
    const char* label;
    int labelCol, labelRow;
    int legendX, legendY;
};

// In the order the pickup steps and tests go through them.
constexpr std::array<PickupKind, 2> PICKUP_KINDS = {{
    {&PickupState::extr_shipx, &PickupState::extr_shipy, &PickupState::extr_ship_cnt, 9, XSHIP_SIZE,
     [](const SpriteBanks& b) { return b.extr_ship.data(); }, 250, {63, 0, 0}, PickupGift::Ship, "Life", 28, 17, 186,
     128},
    {&PickupState::extr_shotx, &PickupState::extr_shoty, &PickupState::extr_shot_cnt, 5, XSHOT_SIZE,
     [](const SpriteBanks& b) { return b.extr_shot.data(); }, 175, {0, 0, 63}, PickupGift::Shot, "Weapon", 28, 15, 185,
     110},
}};

// The kind that gives `gift` (each gift has one).
constexpr const PickupKind& PickupOf(PickupGift gift)
{
    std::size_t k = 0;
    while (k + 1 < PICKUP_KINDS.size() && PICKUP_KINDS[k].gift != gift)
        ++k;
    return PICKUP_KINDS[k];
}

} // namespace kv
