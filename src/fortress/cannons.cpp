#include "fortress/cannons.h"

namespace kv {

void ScheduleReset(Game&)
{
}

} // namespace kv
