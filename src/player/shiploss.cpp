#include "player/shiploss.h"

namespace kv {

void ShipExplosionStep(Game&)
{
}

} // namespace kv
