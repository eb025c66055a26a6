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

// The large fields' hashes with a copy of the bytes each was made from, so
// that a check hashes again only what changed since the one before: the
// wave-path table, most of the state's bytes, changes only when a game
// starts. The hashes are the same as without it.
struct StateHashMemo {
    struct Entry {
        const char* field = nullptr;
        std::vector<std::uint8_t> bytes;
        std::uint64_t hash = 0;
    };
    std::vector<Entry> entries;
};

StateHashes HashState(const Game& g, StateHashMemo* memo = nullptr);

} // namespace kv
