#pragma once
// The fortress's three cannons and their laser schedule.

#include "driver/game.h"

namespace kv {

// After a lost ship: the schedule starts again at its empty last row.
void ScheduleReset(Game& g);

} // namespace kv
