#include "demo/statehash.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "game/game.h"

namespace kv {

namespace {

// FNV-1a, 64 bits: small, fixed, the same on every machine.
struct Fnv {
    std::uint64_t hash = 0xCBF29CE484222325ull;

    // The low `bytes` bytes of `value`, least significant first, so the hash
    // does not depend on the machine's byte order.
    void add(std::uint64_t value, std::size_t bytes)
    {
        for (std::size_t i = 0; i < bytes; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }
};

// A float's bits, as the machine holds them (copied: the browser build's
// library has no std::bit_cast).
std::uint32_t FloatBits(float value)
{
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A field of the record: a number, or an array of them, nested.
template <class T>
void Add(Fnv& f, const T& value)
{
    if constexpr (std::is_same_v<T, float>)
        f.add(FloatBits(value), 4);
    else if constexpr (std::is_integral_v<T>)
        f.add(static_cast<std::uint64_t>(value), sizeof(T));
    else if constexpr (std::is_same_v<T, Flag>)
        Add(f, value.raw());
    else if constexpr (std::is_enum_v<T>)
        Add(f, static_cast<std::underlying_type_t<T>>(value));
    else
        for (const auto& element : value)
            Add(f, element);
}

template <class T>
std::uint64_t FieldHash(const T& value)
{
    Fnv f;
    Add(f, value);
    return f.hash;
}

// Fields of at least this many bytes go through the memo; comparing their
// bytes costs a small part of hashing them.
constexpr std::size_t LARGE_FIELD = 1024;

template <class T>
std::uint64_t RememberedHash(StateHashMemo& memo, const char* name, const T& value)
{
    // Equal bytes mean equal values, so the hash made from them still holds.
    static_assert(std::has_unique_object_representations_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    auto at = std::find_if(memo.entries.begin(), memo.entries.end(),
                           [name](const StateHashMemo::Entry& e) { return std::strcmp(e.field, name) == 0; });
    if (at == memo.entries.end())
        at = memo.entries.insert(at, {name, {}, 0});
    else if (at->bytes.size() == sizeof(T) && std::memcmp(at->bytes.data(), bytes, sizeof(T)) == 0)
        return at->hash;
    at->bytes.assign(bytes, bytes + sizeof(T));
    at->hash = FieldHash(value);
    return at->hash;
}

struct Hashing {
    StateHashes out;
    Fnv whole;
    StateHashMemo* memo = nullptr;

    template <class T>
    void field(const char* name, const T& value)
    {
        std::uint64_t hash = 0;
        if constexpr (sizeof(T) >= LARGE_FIELD)
            hash = memo ? RememberedHash(*memo, name, value) : FieldHash(value);
        else
            hash = FieldHash(value);
        out.fields.emplace_back(name);
        out.hashes.push_back(static_cast<std::uint16_t>(hash >> 48));
        whole.add(hash, 8);
    }
};

} // namespace

StateHashes HashState(const Game& g, StateHashMemo* memo)
{
    Hashing h;
    h.memo = memo;
    ForEachField(g.s, [&h](const char* name, const auto& field, Dumped dumped) {
        if (dumped == Dumped::Yes)
            h.field(name, field);
    });
    ForEachExtraField(g, [&h](const char* name, const auto& value, Hashed hashed) {
        if (hashed == Hashed::Yes)
            h.field(name, value);
    });
    Fnv table;
    for (const HSEntry* e : g.HSLIST.Entries()) {
        for (int i = 0; i < 3; ++i)
            table.add(static_cast<std::uint8_t>(e->init[static_cast<std::size_t>(i)]), 1);
        table.add(static_cast<std::uint32_t>(e->sc), 4);
    }
    h.field("HSLIST", table.hash);
    h.out.state = h.whole.hash;
    return h.out;
}

} // namespace kv
