#include "screens/hiscoreentry.h"

namespace kv {

void Update_HighScores(Game&, i32)
{
}

void SkrivUt_HighScores(Game&)
{
}

} // namespace kv
