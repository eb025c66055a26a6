// What the world table's clients send with a game: the board its arguments
// play on (as the game itself reads them), the initials entered for it, and
// the server's words kept to one plain line.

#include <gtest/gtest.h>

#include "platform/world/board.h"

namespace {

TEST(WorldBoard, TheArgumentsAreReadAsTheGameReadsThem)
{
    struct Case {
        std::vector<std::string> args;
        int mhz, level;
        std::string code;
        std::vector<std::string> sent; // the run's arguments on the board
    };
    for (const Case& c : {
             Case{{"33"}, 33, 1, "", {"33"}},
             Case{{" 40abc"}, 40, 1, "", {"40"}},
             Case{{"33", "5"}, 33, 5, "", {"33", "5"}},
             Case{{"33", "1"}, 33, 1, "", {"33"}},
             Case{{"33", "16"}, 33, 1, "", {"33"}},  // a level the game does not take leaves level 1
             Case{{"33", "0", "K#"}, 33, 1, "K#", {"33", "1", "K#"}},
             Case{{"60", "15", "ZZ"}, 60, 15, "ZZ", {"60", "15", "ZZ"}},
         }) {
        std::optional<kv::WorldBoard> board = kv::BoardOf(c.args);
        ASSERT_TRUE(board) << c.args[0];
        EXPECT_EQ(board->mhz, c.mhz);
        EXPECT_EQ(board->level, c.level);
        EXPECT_EQ(board->code, c.code);
        EXPECT_EQ(board->args, c.sent);
    }
    // The game refuses these itself: no board, no session.
    for (const std::vector<std::string>& refused : {std::vector<std::string>{}, {"19"}, {"fast"}})
        EXPECT_FALSE(kv::BoardOf(refused));
}

TEST(WorldBoard, InitialsAreThreeOfTheGamesOwnCharacters)
{
    EXPECT_EQ(kv::GameInitials("abc"), "ABC");
    EXPECT_EQ(kv::GameInitials("A Z"), "A Z");
    for (const char* bad : {"", "AB", "ABCD", "A1C", "A-C", "\xc3\x85Z"})
        EXPECT_FALSE(kv::GameInitials(bad)) << bad;
}

TEST(WorldBoard, TheInitialsSentAreTheOnesEnteredForThatGame)
{
    kv::TableEntries before = {{"ZOK", 20000}, {"AAA", 5000}, {"BBB", 5000}, {"LOW", 2000}};
    // A score of 5000 entered as CCC goes in beside two others of 5000.
    kv::TableEntries after = {{"ZOK", 20000}, {"AAA", 5000}, {"BBB", 5000}, {"CCC", 5000}};
    EXPECT_EQ(kv::InitialsEntered(before, after, 5000), "CCC");
    // The same initials entered twice for the same score: the new one counts.
    kv::TableEntries twice = {{"ZOK", 20000}, {"AAA", 5000}, {"AAA", 5000}, {"BBB", 5000}};
    EXPECT_EQ(kv::InitialsEntered(before, twice, 5000), "AAA");
    // No entry for the game (its score too low): none.
    EXPECT_EQ(kv::InitialsEntered(before, before, 1000), std::nullopt);
    // Another run's entry merged in meanwhile is not this game's.
    kv::TableEntries merged = {{"ZOK", 20000}, {"NEW", 9000}, {"AAA", 5000}, {"BBB", 5000}};
    EXPECT_EQ(kv::InitialsEntered(before, merged, 1000), std::nullopt);
}

TEST(WorldBoard, TheServersWordsAreOnePlainLine)
{
    EXPECT_EQ(kv::OneLine("out of sync\x1b[2J\nat frame 3"), "out of sync [2J at frame 3");
    EXPECT_EQ(kv::OneLine(std::string(300, 'x'), 10), std::string(10, 'x') + "...");
}

} // namespace
