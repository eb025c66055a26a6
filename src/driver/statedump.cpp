#include "driver/statedump.h"

#include <nlohmann/json.hpp>

namespace kv {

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

    j["STARTLEVEL"] = g.STARTLEVEL;
    j["STARTSHOTS"] = g.STARTSHOTS;
    j["startab"] = g.startab;
    j["starcnt"] = g.starcnt;
    j["oldstary"] = g.oldstary;
    j["dac"] = g.m.dac;
    j["rng"] = std::to_string(g.m.rng.state);
    j["port"] = g.m.portByte();

    json table = json::array();
    for (const HSEntry* e = g.HSLIST.Lizt.get(); e; e = e->next.get()) {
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
