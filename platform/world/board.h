#pragma once
// What a world table's clients agree on with it, whatever carries their
// requests (the launcher's HTTP, the page's fetch): the board a run plays
// on, the initials a game is sent with, and the server's words made safe to
// show.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class HighScore;

// The speed, start level and code the game plays with these arguments, as
// the world table's boards name them, and the arguments that say just that
// (the speed as a number, the level and code only when they count).
struct WorldBoard {
    int mhz = 0;
    int level = 1;
    std::string code;
    std::vector<std::string> args;
};
std::optional<WorldBoard> BoardOf(const std::vector<std::string>& gameArgs);

// Initials as the game takes them (three letters or spaces; small letters
// made capitals), or nullopt.
std::optional<std::string> GameInitials(const std::string& text);

// The table's entries as initials and score, to see which a game put in.
using TableEntries = std::vector<std::pair<std::string, std::int32_t>>;
TableEntries EntriesOf(const HighScore& table);
// The initials entered for the game that scored `score`: the entry with
// that score in `after` that `before` did not have; nullopt when the game
// asked for none.
std::optional<std::string> InitialsEntered(const TableEntries& before, const TableEntries& after, std::int32_t score);

// Text from outside made safe for one line of the console or the page: no control characters,
// at most `most` bytes.
std::string OneLine(const std::string& text, std::size_t most = 200);

} // namespace kv
