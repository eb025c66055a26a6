/*
 * Starting or stepping an explosion does nothing: both bodies are empty.
 */
#include "ballstages/explosions.h"

namespace kv {

void StartExplosion(Game&, i16, i16)
{
}

void ExplosionStep(Game&)
{
}

} // namespace kv
