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

#define FIELD(name) j[#name] = s.name
    FIELD(MHz); FIELD(s1); FIELD(s2); FIELD(s3); FIELD(s4);
    FIELD(WAIT); FIELD(slutt); FIELD(CLEARED); FIELD(key); FIELD(page);
    FIELD(level); FIELD(stage); FIELD(end_of_level); FIELD(score);
    FIELD(kill_score); FIELD(hurt_score); FIELD(bottom);
    FIELD(shipx); FIELD(MINX); FIELD(MAXX); FIELD(LEFT); FIELD(RIGHT);
    FIELD(shot_key_enable); FIELD(rekyl); FIELD(rek_cnt); FIELD(ship_pos_endret);
    FIELD(MAX_SHOTS); FIELD(ant_shots); FIELD(shotx); FIELD(shoty); FIELD(hits);
    FIELD(SHIP_HIT); FIELD(SHIPS); FIELD(ship_expl_delay); FIELD(ship_expl_cnt);
    FIELD(smshipx);
    FIELD(x); FIELD(y); FIELD(xp); FIELD(yp); FIELD(cntx); FIELD(cnty);
    FIELD(ball_hit); FIELD(ant_balls_hit);
    FIELD(bombs); FIELD(bombx); FIELD(bomby); FIELD(ant_bombs); FIELD(MAX_BOMBS);
    FIELD(bomb_delay); FIELD(ship_to_bomb);
    FIELD(explx); FIELD(exply); FIELD(explbmp); FIELD(explcnt); FIELD(ant_expl);
    FIELD(extr_shipx); FIELD(extr_shotx); FIELD(extr_shipy); FIELD(extr_shoty);
    FIELD(extr_ship_cnt); FIELD(extr_shot_cnt);
    FIELD(starspeed);
    FIELD(wav); FIELD(end); FIELD(bpos); FIELD(des);
    FIELD(wcnt); FIELD(wcnt2); FIELD(wbcnt); FIELD(wdela); FIELD(bonus_hits);
    FIELD(ant_skulls); FIELD(skullposx); FIELD(skullposy); FIELD(skull_life);
    FIELD(skull_yadd); FIELD(skull_cnt); FIELD(stage2cnt); FIELD(open_doors);
    FIELD(doors_cnt); FIELD(doors_yp); FIELD(cannon_hit); FIELD(cannon_count);
    FIELD(cannonp); FIELD(lazer); FIELD(lc); FIELD(old_cannons); FIELD(lfire);
    FIELD(hxdoor); FIELD(hyp1); FIELD(hyp2); FIELD(cntx1); FIELD(cntx2);
    FIELD(x1start); FIELD(x2start); FIELD(x1slutt); FIELD(x2slutt); FIELD(del);
#undef FIELD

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
