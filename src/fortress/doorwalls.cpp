#include "fortress/doorwalls.h"

namespace kv {

void DoorWallShotTest(Game&, int)
{
}

void DoorWallStep(Game&)
{
}

void WallHitTest(Game&)
{
}

void WallReset(Game&)
{
}

} // namespace kv
