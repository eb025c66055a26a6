#pragma once
// The launcher's side of demos: what a recording takes from the run's
// surroundings (the game's arguments, the seed, HI.TBL as the run finds it).
// A replay plays with the demo's table kept in memory, so it neither depends
// on nor touches the player's own HI.TBL, and leaves no file anywhere.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.h"

namespace kv {

// The header of a demo of a run with these arguments and seed, whose
// high-score table is `table` (a missing file is kept as missing).
Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table);

} // namespace kv
