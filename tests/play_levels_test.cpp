// The level change: what it clears, the table of sixteen levels, the
// fortress and door-wall set-ups, and games started at other levels.

#include "play_rig.h"

#include "driver/newgame.h"

namespace {

using namespace playtest;

// A fresh game that starts at `level`, as the start of play leaves it.
void StartAt(Rig& rig, kv::i16 level)
{
    // NewGameReset takes the level from STARTLEVEL, so that is set first. The 8 is written after
    // the reset and stays in force until a set-up replaces it: in the game from level -2 below,
    // the balls keep it up to level 2.
    rig.g->STARTLEVEL = level;
    kv::NewGameReset(*rig.g);
    rig.g->s.balls.ball_hit.fill(8);
}

kv::i16 Wait(const kv::GameState& s, char which)
{
    // The digit picks a field of the running game, so the check follows whatever value that field
    // holds. Anything but '1' to '3' gives s4.
    return which == '1' ? s.run.s1 : which == '2' ? s.run.s2 : which == '3' ? s.run.s3 : s.run.s4;
}

TEST(Levels, TheTableOfSixteenLevels)
{
    Rig rig;
    // One game runs through the whole table. From 1 the first change arrives at level 2, and each
    // change adds one, so the rows must follow without a gap. Values that only some levels set,
    // such as WAIT, carry over from row to row.
    StartAt(rig, 1);
    kv::GameState& s = rig.g->s;
    std::array<bool, 4> speedSeen{}; // speeds 1..3 seen on levels 2..8
    for (const LevelRow& row : kLevelTable) {
        // These marks make the change's effects visible. An x of 0 means no pickup, so a nonzero x
        // afterwards was placed by this change; the delay of 1 must survive except at level 14,
        // which sets it to 0; and the raised end_of_level must come back as 0.
        s.pickups.extr_shotx = s.pickups.extr_shipx = 0;
        s.bombs.bomb_delay = 1;
        s.progress.end_of_level = 1;
        kv::LevelChange(*rig.g);
        const std::string at = "level " + std::to_string(row.level);
        // Fatal, unlike the checks after it: with the level out of step, the rest of the row would
        // be compared with the wrong values.
        ASSERT_EQ(s.progress.level, row.level);
        EXPECT_EQ(kvtest::StageNo(s.progress.stage), row.stage) << at;
        EXPECT_EQ(s.run.WAIT, Wait(s, row.wait)) << at;
        EXPECT_EQ(s.progress.kill_score, row.kill) << at;
        EXPECT_EQ(s.progress.hurt_score, row.hurt) << at;
        EXPECT_EQ(s.progress.bottom, row.bottom) << at;
        EXPECT_EQ(s.progress.score, 0) << at; // no ball shot on a bonus level pays 0
        for (std::size_t i = 0; i < 10; ++i) {
            // Balls 0 to 4 take one hit count and balls 5 to 9 the other. The rows go down evenly
            // from 10: a spacing of 3 would put ball 9 at 37.
            EXPECT_EQ(s.balls.ball_hit[i], i < 5 ? row.hitsLow : row.hitsHigh) << at << " ball " << i;
            EXPECT_EQ(s.balls.y[i], 10 + row.spacing * static_cast<int>(i)) << at;
            // The size of a speed is random, from 1 to the row's maximum, while its sign is fixed
            // by the ball's number. Neither axis may be 0, or a ball would stand still on it.
            const int sx = std::abs(s.balls.xp[i]), sy = std::abs(s.balls.yp[i]);
            EXPECT_TRUE(sx >= 1 && sx <= row.maxSpeed && sy >= 1 && sy <= row.maxSpeed) << at;
            // Even balls start left and down, odd ones right and up.
            EXPECT_EQ(s.balls.xp[i] > 0, i % 2 == 1) << at;
            EXPECT_EQ(s.balls.yp[i] > 0, i % 2 == 0) << at;
            if (row.level <= 8) {
                speedSeen[static_cast<std::size_t>(sx)] = true;
                speedSeen[static_cast<std::size_t>(sy)] = true;
            }
            // On a stage 4 row all ten balls are parked off the screen, yet their rows, speeds and
            // hit counts are still set.
            if (row.stage == 4) {
                EXPECT_EQ(s.balls.x[i], -100) << at;
            } else {
                EXPECT_TRUE(s.balls.x[i] >= 0 && s.balls.x[i] <= 304) << at;
            }
        }
        // Level 9 places both pickups 100 apart, so the range for the shot is shorter: 149 puts
        // the ship at 249, whereas 269 would put it at 369, past the 320 columns of the screen.
        if (row.level == 9) {
            EXPECT_TRUE(s.pickups.extr_shotx >= 50 && s.pickups.extr_shotx <= 149);
            EXPECT_EQ(s.pickups.extr_shipx, s.pickups.extr_shotx + 100);
            EXPECT_EQ(s.pickups.extr_shipy, 10);
        } else if (row.extraShot) {
            EXPECT_TRUE(s.pickups.extr_shotx >= 50 && s.pickups.extr_shotx <= 269) << at;
            EXPECT_EQ(s.pickups.extr_shipx, 0) << at;
        } else {
            EXPECT_EQ(s.pickups.extr_shotx, 0) << at;
            EXPECT_EQ(s.pickups.extr_shipx, 0) << at;
        }
        if (row.extraShot) {
            EXPECT_EQ(s.pickups.extr_shoty, 10) << at;
        }
        EXPECT_EQ(s.bombs.bomb_delay, row.level == 14 ? 0 : 1) << at;
        EXPECT_EQ(s.progress.end_of_level, 0);
        EXPECT_EQ(s.bombs.MAX_BOMBS, 10);
        EXPECT_TRUE(ShowsText(rig.m, 30, 25, std::to_string(row.level))) << at;
    }
    // Seven levels with ten balls and two speeds each give 140 values, so a speed that is missing
    // points to a wrong range rather than to chance.
    EXPECT_TRUE(speedSeen[1] && speedSeen[2] && speedSeen[3]);
    // The fortress narrowed the ship's range; the walls keep it.
    EXPECT_EQ(s.ship.MINX, 34);
    EXPECT_EQ(s.ship.MAXX, 264);
}

TEST(Levels, TheChangeClearsShotsBombsAndExplosions)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    // With 70 everywhere, a 0 found afterwards was written by the change and a 70 was left alone.
    rig.m.clear(0, kv::VRAM_SIZE, 70);
    // The limit decides which slots are cleared: 0 to 3 here. Slot 5 holds a shot so that the test
    // can see its position and pixels survive.
    s.shots.MAX_SHOTS = 4;
    s.shots.shotx = {60, 0, 200, 0, 0, 90, 0};
    s.shots.shoty = {100, 0, 30, 0, 0, 50, 0};
    s.shots.ant_shots = 2;
    s.shots.shot_key_enable = 0;
    s.bombs.bombs[2] = s.bombs.bombs[9] = 1;
    s.bombs.bombx[2] = 40;
    s.bombs.bomby[2] = 120;
    s.bombs.bombx[9] = 250;
    s.bombs.bomby[9] = 160;
    // The count is set apart from the two flags raised here. The change writes 0 rather than
    // counting the bombs down, so 5 ends at 0 as well.
    s.bombs.ant_bombs = 5;
    s.bombs.MAX_BOMBS = 4;
    s.balls.ant_balls_hit = 10;
    s.expl.explx[3] = 50;
    s.expl.explcnt[3] = 4;
    s.expl.ant_expl = 0; // the change runs only once the count is 0
    kv::LevelChange(*rig.g);
    EXPECT_EQ(s.shots.shotx, (std::array<kv::i16, 7>{0, 0, 0, 0, 0, 90, 0}));
    EXPECT_EQ(s.shots.shoty, (std::array<kv::i16, 7>{0, 0, 0, 0, 0, 50, 0}));
    // A shot's rectangle is 21 by 3 and starts one row below its y, so shoty 100 clears rows 101
    // to 103. A bomb's is 3 by 6 and starts at its y.
    EXPECT_EQ(Box(rig.m, 60, 101, 21, 3), std::vector<std::uint8_t>(63, 0));
    EXPECT_EQ(Box(rig.m, 200, 31, 21, 3), std::vector<std::uint8_t>(63, 0));
    // Free slots clear x 0..20 of rows 1..3; slot 5 is beyond MAX_SHOTS.
    EXPECT_EQ(Box(rig.m, 0, 1, 21, 3), std::vector<std::uint8_t>(63, 0));
    EXPECT_EQ(rig.m.get(0, 0), 70);
    EXPECT_EQ(rig.m.get(90, 51), 70);
    EXPECT_EQ(Box(rig.m, 40, 120, 3, 6), std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(Box(rig.m, 250, 160, 3, 6), std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(s.bombs.bombs, (std::array<kv::Flag, 10>{}));
    EXPECT_EQ(s.expl.explx, (std::array<kv::i16, 7>{}));
    EXPECT_EQ(s.expl.explcnt, (std::array<kv::i16, 7>{}));
    EXPECT_EQ(s.shots.ant_shots, 0);
    EXPECT_EQ(s.bombs.ant_bombs, 0);
    EXPECT_EQ(s.balls.ant_balls_hit, 0);
    EXPECT_EQ(s.bombs.MAX_BOMBS, 10);
    EXPECT_EQ(s.shots.shot_key_enable, 1);
    // The bomb limit goes back to 10, but the shot limit is kept, so extra shots caught earlier
    // last into the next level.
    EXPECT_EQ(s.shots.MAX_SHOTS, 4);
}

TEST(Levels, TheChangeWaitsForTheLastExplosion)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    // With nine balls counted as hit, the one placed below is the tenth, and its loss finishes the
    // level.
    s.balls.ant_balls_hit = 9;
    // Two explosions already running, started 10 and 5 frames before the kill.
    kv::StartExplosion(rig.g->s.expl, 30, 20);
    for (int f = 0; f < 5; ++f)
        kv::RunFrame(*rig.g);
    kv::StartExplosion(rig.g->s.expl, 60, 20);
    for (int f = 0; f < 5; ++f)
        kv::RunFrame(*rig.g);
    // The last ball, with a shot on it.
    s.balls.x[4] = 150;
    s.balls.y[4] = 60;
    s.balls.ball_hit[4] = 8;
    Shoot(s, 0, 145, 55);
    const std::uint32_t kill = rig.m.frame() + 1;
    // In both variables 0 stands for not yet, and each keeps the first frame at which its event is
    // seen.
    std::uint32_t changed = 0;
    std::uint32_t flagged = 0;
    for (int f = 0; f < 200 && changed == 0; ++f) {
        kv::RunFrame(*rig.g);
        if (flagged == 0 && s.progress.end_of_level)
            flagged = rig.m.frame();
        if (s.progress.level == 2)
            changed = rig.m.frame();
    }
    EXPECT_EQ(s.balls.ant_balls_hit, 0);
    // The first explosion to end after the kill raises the flag; the change
    // waits for the tenth ball's own explosion.
    EXPECT_EQ(flagged, kill + 85);
    EXPECT_EQ(changed, kill + 95);
}

TEST(Levels, GamesStartedAtOtherLevels)
{
    {
        // Level 5 plays with the values of level 1; its change is the bonus level's.
        Rig rig;
        StartAt(rig, 5);
        kv::GameState& s = rig.g->s;
        EXPECT_EQ(s.progress.level, 5);
        EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
        // kill_score begins at 15 here as it does from level -2 below, and each change adds 10, so
        // it counts changes made and not the level reached.
        EXPECT_EQ(s.progress.kill_score, 15);
        EXPECT_EQ(s.run.WAIT, s.run.s1);
        kv::LevelChange(*rig.g);
        EXPECT_EQ(s.progress.level, 6);
        EXPECT_EQ(s.progress.stage, kv::Stage::Waves);
        EXPECT_EQ(s.balls.ball_hit, (std::array<kv::i16, 10>{16, 16, 16, 16, 16, 16, 16, 16, 16, 16}));
        EXPECT_EQ(s.progress.kill_score, 25);
    }
    {
        // Only the level-7 set-up installs s2.
        Rig rig;
        StartAt(rig, 8);
        kv::GameState& s = rig.g->s;
        // A start at 8 passes over the level-7 set-up, so WAIT still comes from s1. With 4 in
        // both, an s2 installed by mistake on levels 9 to 14 would show, until the change to 15
        // brings s3.
        rig.g->s.run.s1 = 4; // tell s1 and s2 apart
        rig.g->s.run.WAIT = 4;
        for (kv::i16 level = 9; level <= 14; ++level) {
            kv::LevelChange(*rig.g);
            EXPECT_EQ(s.run.WAIT, 4) << level;
        }
        kv::LevelChange(*rig.g);
        EXPECT_EQ(s.progress.level, 15);
        EXPECT_EQ(s.run.WAIT, s.run.s3);
    }
    {
        // Level 15 is a ball level; after it come the walls with the full range.
        Rig rig;
        StartAt(rig, 15);
        kv::GameState& s = rig.g->s;
        EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
        kv::LevelChange(*rig.g);
        EXPECT_EQ(s.progress.level, 16);
        EXPECT_EQ(s.progress.stage, kv::Stage::Walls);
        EXPECT_EQ(s.run.WAIT, s.run.s4);
        // The walls set-up does not write the range. The table test reaches the same stage with 34
        // to 264, because there the fortress came first.
        EXPECT_EQ(s.ship.MINX, 20);
        EXPECT_EQ(s.ship.MAXX, 279);
    }
    {
        // A negative start counts up through 0 and 1 without set-ups.
        Rig rig;
        StartAt(rig, -2);
        kv::GameState& s = rig.g->s;
        const std::vector<std::pair<kv::i16, kv::i16>> kills = {{-1, 25}, {0, 35}, {1, 45}, {2, 55}};
        for (auto [level, kill] : kills) {
            kv::LevelChange(*rig.g);
            EXPECT_EQ(s.progress.level, level);
            EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
            EXPECT_EQ(s.progress.kill_score, kill);
            // The level number and kill_score advance at each change, but the hit count and the
            // extra shot wait for level 2, the first here with a set-up.
            EXPECT_EQ(s.balls.ball_hit[9], level == 2 ? 16 : 8) << level;
            EXPECT_EQ(s.pickups.extr_shotx != 0, level == 2) << level;
            EXPECT_TRUE(ShowsText(rig.m, 30, 25, std::to_string(level))) << level;
        }
        EXPECT_EQ(s.progress.bottom, 108);
    }
}

TEST(Levels, TheFortressSetUpHoldsInputAndDrawsTheFortress)
{
    // Keys pressed during the announcement must not steer or fire afterwards.
    kv::ScriptEvent period;
    // Script times are in milliseconds, while nowUs counts microseconds. The keys at 1000 and 1500
    // both fall inside the 2.5 seconds the set-up must last.
    period.when = kv::ScriptEvent::When::Time;
    period.at = 1000;
    period.action = kv::ScriptEvent::Action::Down;
    period.make = scan::PERIOD;
    kv::ScriptEvent space = period;
    space.at = 1500;
    space.make = scan::SPACE;
    Rig rig({period, space});
    StartAt(rig, 14);
    kv::GameState& s = rig.g->s;
    // The ship is off centre and moving right, so the set-up has to stop it and bring it back to
    // 149.
    s.ship.shipx = 200;
    s.ship.RIGHT = 1;
    rig.m.clear(0, kv::VRAM_SIZE, 3);
    const std::int64_t start = rig.m.nowUs();
    kv::LevelChange(*rig.g);
    EXPECT_GE(rig.m.nowUs() - start, 2'500'000);
    EXPECT_EQ(s.progress.level, 15);
    EXPECT_EQ(s.progress.stage, kv::Stage::Fortress);
    EXPECT_EQ(s.ship.MINX, 34);
    EXPECT_EQ(s.ship.MAXX, 264);
    EXPECT_EQ(s.ship.RIGHT, 0);
    EXPECT_EQ(s.ship.shipx, 149);

    // Rows 0..174 hold only the fortress, the skulls and the ship; the rest is as it was.
    const auto& scenes = rig.g->data.scenes;
    // Gives the skull value that covers a pixel, or -1. The caller treats -1 the same whether the
    // pixel lies outside the 25 by 26 skulls or the skull data itself holds it: the fortress
    // picture is expected there.
    auto skullCode = [&](int x, int y) -> int {
        for (std::size_t k = 0; k < 4; ++k) {
            int c = x - s.fortress.skullposx[k], r = y - s.fortress.skullposy;
            if (c >= 0 && c < 25 && r >= 0 && r < 26)
                return rig.g->skull[static_cast<std::size_t>(r * 25 + c)];
        }
        return -1;
    };
    for (int y = 0; y < 175; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x >= 149 && x < 172 && y >= 150)
                continue;
            int code = skullCode(x, y);
            // 64000 is 320 * 200, one full screen, so the fortress is the second picture in
            // scenes. In these rows even its zeros must replace the 3 painted before.
            std::uint8_t picture = scenes[64000 + static_cast<std::size_t>(y * 320 + x)];
            std::uint8_t want = code != -1 ? static_cast<std::uint8_t>(code & 0xFF) : picture;
            ASSERT_EQ(rig.m.get(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(Box(rig.m, 149, 150, 23, 22), ShipImage(s, 0));
    // Row 176 follows another rule: a 0 in the picture leaves the screen as it was, so 3 is
    // expected there.
    EXPECT_EQ(rig.m.get(0, 176), scenes[64000 + 176 * 320] != 0 ? scenes[64000 + 176 * 320] : 3);

    // The keyboard is read before the ship moves, so a key left over from the announcement would
    // get its chance to steer or fire here.
    kv::KeyboardStep(*rig.g);
    kv::ShipStep(*rig.g);
    EXPECT_EQ(s.ship.shipx, 149);
    EXPECT_EQ(s.shots.ant_shots, 0);
}

TEST(Levels, TheDoorWallSetUpClearsTheFortress)
{
    Rig rig;
    StartAt(rig, 15);
    kv::GameState& s = rig.g->s;
    // Off centre so that the test can tell the two set-ups apart: this one leaves the ship where
    // it is, while the fortress puts it at 149.
    s.ship.shipx = 100;
    rig.m.clear(0, kv::VRAM_SIZE, 3);
    kv::LevelChange(*rig.g);
    EXPECT_EQ(s.progress.stage, kv::Stage::Walls);
    // 57,000 bytes: rows 0..177 and 40 pixels of row 178.
    for (int at = 0; at < 57000; ++at) {
        // An offset is y * 320 + x, so 48100 is row 150, column 100, the ship's corner. Its 23 by
        // 22 square is skipped because the ship stands there again after the clearing.
        int x = at % 320, y = at / 320;
        if (x >= 100 && x < 123 && y >= 150 && y < 172)
            continue;
        ASSERT_EQ(rig.m.get(at), 0) << at;
    }
    EXPECT_EQ(rig.m.get(57000), 3);
    EXPECT_EQ(Box(rig.m, 100, 150, 23, 22), ShipImage(s, 0));
    EXPECT_EQ(s.ship.shipx, 100);
}

} // namespace
