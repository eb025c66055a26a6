#pragma once
// The launcher's side of demos: what a recording takes from the run's
// surroundings (the game's arguments, the seed, HI.TBL as the run finds it),
// and the private copy of the demo's table a replay plays with, so that a
// replay neither depends on nor touches the player's own HI.TBL.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.h"

namespace kv {

// The header of a demo of a run with these arguments and seed, whose
// high-score table is `table` (a missing file is kept as missing).
Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table);

// A private temporary directory holding the demo's HI.TBL (none if the demo
// had none), removed with the object.
class ReplayTable {
public:
    explicit ReplayTable(const Demo& demo);
    ~ReplayTable();
    ReplayTable(const ReplayTable&) = delete;
    ReplayTable& operator=(const ReplayTable&) = delete;

    // False with `error` set if the directory or the file could not be made.
    bool ok(std::string& error) const;
    std::filesystem::path file() const { return dir / "HI.TBL"; }

private:
    // Makes `dir` in the temporary folder under a name no one else has; false
    // with `fault` set if it cannot.
    bool MakeFreshDir();

    std::filesystem::path dir;
    std::string fault;
};

} // namespace kv
