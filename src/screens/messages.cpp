#include "screens/messages.h"

namespace kv {

void GetReady(Game&)
{
}

void GamePaused(Game&)
{
}

void GameOver(Game&)
{
}

void BonusLevel(Game&)
{
}

i16 CalcBonus(Game&, i16)
{
    return 0;
}

void Score(Game&)
{
}

void InsertCoin(Game&, u8&)
{
}

void SkullMessage(Game&, i16)
{
}

void EndMessage(Game&)
{
}

} // namespace kv
