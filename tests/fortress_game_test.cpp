// A whole game won on the headless host: from a start level of 14 through
// one bouncing-ball level, the skull fortress and the door walls to the
// ending, the initials entry and a new title sequence. An autopilot reads
// the record before every frame and presses keys as a player would.

#include "wholegame.h"

namespace {

using kvtest::Count;

TEST(WonGame, FromLevel14ToTheEndingTheInitialsAndANewTitle)
{
    kvtest::Rig rig({}, kvtest::WITHIN_AN_HOUR);
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    g.STARTLEVEL = 14;

    kvtest::WholeGame game(rig);
    kv::i16 level = 0;
    std::vector<int> stages; // the stage of each level played
    int wallsFrom = 0;       // the first frame of the door walls
    kv::i16 wallsShips = 0;  // the ships then
    game.eachFrame = [&] {
        if (s.progress.level != level) {
            level = s.progress.level;
            stages.push_back(kvtest::StageNo(s.progress.stage));
            if (s.progress.stage == kv::Stage::Walls) {
                wallsFrom = game.frames;
                wallsShips = s.ship.SHIPS;
            }
        }
    };
    if (!game.Run()) {
        ADD_FAILURE() << "the run did not end by itself: level " << s.progress.level << ", frame " << game.frames;
    }
    const int titles = game.titles;
    const bool won = game.won, promptSeen = game.promptSeen;
    const kv::i32 finalScore = game.finalScore;
    const kv::i16 finalShips = game.finalShips;
    const int wonInFrame = game.wonInFrame;
    const kvtest::Screen& message = game.message;

    EXPECT_EQ(titles, 2);
    ASSERT_TRUE(won) << "level " << s.progress.level << ", ships " << s.ship.SHIPS << ", score " << s.progress.score;
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3}));
    // Without a loss on the door walls they are won in their frame 2,269.
    if (wallsShips == finalShips) {
        EXPECT_EQ(wonInFrame - wallsFrom + 1, 2269);
    }
    EXPECT_GT(finalScore, 150 + 4 * 300 + 1625);

    // The closing message in its three colours, over the ending picture.
    EXPECT_GT(Count(message, 10, 18, 200), 0);
    EXPECT_GT(Count(message, 35, 43, 202), 0);
    EXPECT_GT(Count(message, 50, 58, 202), 0);

    // The initials went into the table with the game's score.
    EXPECT_TRUE(promptSeen);
    bool entered = false;
    for (const kv::HSEntry* e : g.HSLIST.Entries())
        entered |= e->sc == finalScore && std::string(e->init.data()) == "WON";
    EXPECT_TRUE(entered);

    // The new title belongs to a new game.
    EXPECT_EQ(s.progress.level, 14);
    EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
    EXPECT_EQ(s.run.CLEARED, 0);
}

} // namespace
