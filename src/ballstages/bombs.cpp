/*
 * The bomb functions have empty bodies: calling them changes nothing.
 */
#include "ballstages/bombs.h"

namespace kv {

void BombDrop(Game&)
{
}

void BombStep(Game&)
{
}

void BombHitTest(Game&)
{
}

} // namespace kv
