#include "fortress/skulls.h"

namespace kv {

void FortressShotTest(Game&, int)
{
}

void FortressStep(Game&)
{
}

} // namespace kv
