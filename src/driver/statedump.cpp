#include "driver/statedump.h"

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace kv {

// A flag of the record is dumped as the number it holds.
template <class Json>
void to_json(Json& j, Flag flag)
{
    j = flag.raw();
}

std::string StateJson(Game& g)
{
    using json = nlohmann::ordered_json;
    const GameState& s = g.s;
    json j;
    j["frame"] = g.m.frame();
    j["time_ms"] = g.m.nowUs() / 1000;

    ForEachField(s, [&j](const char* name, const auto& field, Dumped dumped) {
        if (dumped == Dumped::Yes)
            j[name] = field;
    });

    ForEachExtraField(g, [&j](const char* name, const auto& value, Hashed) {
        // The random state as a decimal string: JSON readers keep numbers
        // as doubles, which cannot hold all 64 bits.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint64_t>)
            j[name] = std::to_string(value);
        else
            j[name] = value;
    });

    json table = json::array();
    for (const HSEntry* e : g.HSLIST.Entries()) {
        // Initials bytes that are not printable ASCII come out as \u00XX.
        std::string init;
        for (int i = 0; i < 3; ++i) {
            auto byte = static_cast<unsigned char>(e->init[i]);
            if (byte < 0x80) {
                init += static_cast<char>(byte);
            } else { // U+0080..U+00FF in UTF-8
                init += static_cast<char>(0xC0 | (byte >> 6));
                init += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        table.push_back({{"init", init}, {"sc", e->sc}});
    }
    j["HSLIST"] = table;
    return j.dump(-1, ' ', true) + "\n";
}

} // namespace kv
