/*
 * Both formation functions have empty bodies: calling them changes nothing.
 */
#include "ballstages/waves.h"

namespace kv {

void FormationShotTest(Game&, int)
{
}

void FormationStep(Game&)
{
}

} // namespace kv
