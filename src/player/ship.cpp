#include "player/ship.h"

namespace kv {

void KeyboardStep(Game&)
{
}

void ShipStep(Game&)
{
}

void ShotStep(Game&, int)
{
}

} // namespace kv
