#include "driver/ending.h"

namespace kv {

void Ending(Game&)
{
}

} // namespace kv
