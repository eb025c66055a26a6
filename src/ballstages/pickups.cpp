/*
 * The pickup functions have empty bodies: calling them changes nothing.
 */
#include "ballstages/pickups.h"

namespace kv {

void PickupShotTest(Game&, int)
{
}

void PickupStep(Game&)
{
}

void PickupCatchTest(Game&)
{
}

} // namespace kv
