#pragma once
// The game's data files, built into the core as the browser page carries
// them (made from the build's data/ by embeddata.cmake).

#include "game/datafiles.h"

namespace kv {

const DataFiles& BuiltInData();

} // namespace kv
