#include "ballstages/wavepaths.h"

namespace kv {

void BuildWavePaths(GameState&)
{
}

} // namespace kv
