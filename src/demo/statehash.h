#pragma once
// The game's state as a demo checks it: every field of the state dump but
// the host's own (the clock, the raw port byte), each hashed on its own, so
// that a replay that drifts can name the fields that differ.

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct Game;

struct StateHashes {
    std::vector<std::string> fields;   // the names, in the order of the state dump
    std::vector<std::uint16_t> hashes; // one per field: enough to name it
    std::uint64_t state = 0;           // all fields together
};

StateHashes HashState(const Game& g);

} // namespace kv
