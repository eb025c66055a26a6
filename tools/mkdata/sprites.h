#pragma once
// The nine sprite banks of sprites.dat, drawn as text art.
#include <array>
#include <cstdint>
#include <vector>

#include "image.h"
#include "shared/pickupkinds.h"

namespace mkdata {

struct Sprites {
    std::vector<Image> explosion;  // 11 frames of 16 x 16 (the game adds the black 12th)
    std::array<Image, 2> ship;     // 23 x 22: normal, recoil
    Image shot;                    // 21 x 3: only columns 2 and 19 are drawn
    Image bomb;                    // 3 x 6, in the colours shown on screen
    Image extra_ship;              // 8 x 8 pickup
    Image extra_shot;              // 10 x 10 pickup
    Image skull;                   // 25 x 26 codes, -1 transparent
    Image ball;                    // 14 x 14 codes, -1 transparent
    Image reserve_ship;            // 9 x 8 icon
};

Sprites make_sprites();

// The picture of the pickup that gives `gift`.
const Image& pickup_image(const Sprites& sprites, kv::PickupGift gift);

// The file layout the game loads: explosion, ship, shot, bomb (stored two
// lower than shown), pickups, skull and ball as little-endian int16 codes,
// reserve icon.
std::vector<std::uint8_t> sprites_dat(const Sprites& sprites);

} // namespace mkdata
