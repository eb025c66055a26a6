#include "assets/scenes.h"

namespace kv {

void DrawTitlePicture(Game&)
{
}

void DrawTitleLower(Game&)
{
}

void DrawFortressPicture(Game&)
{
}

void DrawEndingPicture(Game&)
{
}

} // namespace kv
