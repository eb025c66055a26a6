#pragma once
// The falling extra-ship and extra-shot pickups.

#include "game/game.h"

namespace kv {

// Shot i against the pickups.
void PickupShotTest(Game& g, int i);
// The pickups fall.
void PickupStep(Game& g);
// The ship catches a pickup.
void PickupCatchTest(Game& g);

} // namespace kv
