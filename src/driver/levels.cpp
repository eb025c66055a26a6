#include "driver/levels.h"

namespace kv {

void LevelChange(Game&)
{
}

} // namespace kv
