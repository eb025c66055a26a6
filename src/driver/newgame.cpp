#include "driver/newgame.h"

#include "balls/balls.h"
#include "balls/wavepaths.h"
#include "shared/stars.h"

namespace kv {

void NewGameReset(Game& g)
{
    GameState& s = g.s;

    // Scalars.
    s.page = 1;
    s.key = 1;
    s.shipx = 149;
    s.LEFT = s.RIGHT = 0;
    s.rekyl = s.rek_cnt = 0;
    s.ship_pos_endret = 0;
    s.ant_shots = 0;
    s.hits = 0;
    s.SHIP_HIT = 0;
    s.ship_expl_delay = s.ship_expl_cnt = 0;
    s.slutt = 0;
    s.end_of_level = 0;
    s.score = 0;
    s.ant_balls_hit = 0;
    s.ant_bombs = 0;
    s.bomb_delay = 0;
    s.ship_to_bomb = 0;
    s.ant_expl = 0;
    s.extr_shipx = s.extr_shotx = 0;
    s.extr_shipy = s.extr_shoty = 0;
    s.extr_ship_cnt = s.extr_shot_cnt = 0;
    s.starspeed = 0;
    s.des = 0.0f;
    s.wcnt = s.wcnt2 = s.wbcnt = s.wdela = 0;
    s.bonus_hits = 0;
    s.skull_cnt = 0;
    s.open_doors = s.doors_cnt = 0;
    s.cannon_hit = s.cannon_count = 0;
    s.CLEARED = 0;
    s.smshipx = 310;
    s.bottom = 96;
    s.x1start = s.x2start = 3;
    s.x1slutt = s.x2slutt = 316;
    s.ant_skulls = 4;
    s.lc = 10;
    s.cannonp = 13;
    s.doors_yp = 52;
    s.stage2cnt = 1;
    s.skull_yadd = 1;
    s.skullposy = 18;
    s.level = g.STARTLEVEL;
    s.stage = 1;
    s.MAXX = 279;
    s.MINX = 20;
    s.MAX_BOMBS = 10;
    s.MAX_SHOTS = g.STARTSHOTS;
    s.WAIT = s.s1;
    s.shot_key_enable = 1;
    s.SHIPS = 3;
    s.kill_score = 15;
    s.hurt_score = 5;
    s.del = 85;
    s.cntx1 = 0;
    s.cntx2 = 1;

    PlaceStars(g);
    s.explx.fill(0);
    s.explcnt.fill(0);
    s.shotx.fill(0);
    s.shoty.fill(0);
    PlaceBalls(g, 7, 3);
    s.bombs.fill(0);
    s.lazer.fill(14);
    s.lfire = LFIRE_START;
    s.hxdoor = HXDOOR_START;
    s.skullposx = SKULLPOSX_START;
    s.skull_life.fill(40);
    s.hyp1 = s.hyp2 = 2;
    s.bpos.fill(-1);
    s.end = END_START;
    BuildWavePaths(s);
}

} // namespace kv
