/*
 * Reduces a run's arguments to the board it plays on, and tells which initials a finished game
 * added by comparing the table's entries before and after it. EntriesOf copies the entries into
 * plain pairs, so a list taken earlier is unaffected when the table changes. The functions share
 * no state.
 */
#include "platform/world/board.h"

#include <algorithm>
#include <cstring>

#include "driver/run.h"
#include "hiscore/highscore.h"
#include "text/text.h"

namespace kv {

std::optional<WorldBoard> BoardOf(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    WorldBoard board;
    board.mhz = AtoI16(args[0]);
    if (board.mhz < 20)
        return std::nullopt; // the game refuses it itself
    // The game's own reading of its arguments: a level it does not take
    // leaves level 1, and only a code that starts with K# counts.
    std::int16_t level = 1, shots = 3;
    StartArguments(args, level, shots);
    board.level = level;
    if (args.size() > 2)
        board.code = args[2];
    // Rebuilt from the parsed values. Arguments count by position, so a code brings the level with
    // it even when that is 1; a run at level 1 without a code keeps just the speed.
    board.args = {std::to_string(board.mhz)};
    if (board.level != 1 || !board.code.empty())
        board.args.push_back(std::to_string(board.level));
    if (!board.code.empty())
        board.args.push_back(board.code);
    return board;
}

std::optional<std::string> GameInitials(const std::string& text)
{
    if (text.size() != 3)
        return std::nullopt;
    std::string initials = text;
    for (char& c : initials) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!(c >= 'A' && c <= 'Z') && c != ' ')
            return std::nullopt;
    }
    return initials;
}

TableEntries EntriesOf(const HighScore& table)
{
    TableEntries entries;
    for (const HSEntry* e : table.Entries())
        entries.emplace_back(std::string(e->init.data(), strnlen(e->init.data(), 3)), e->sc);
    return entries;
}

std::optional<std::string> InitialsEntered(const TableEntries& before, const TableEntries& after, std::int32_t score)
{
    // Each old entry cancels one equal entry, so duplicates count: with AAA 500 once before and
    // twice after, the second is the new one.
    TableEntries gone = before;
    for (const auto& entry : after) {
        auto was = std::find(gone.begin(), gone.end(), entry);
        if (was != gone.end())
            gone.erase(was);
        else if (entry.second == score)
            return entry.first;
    }
    return std::nullopt;
}

std::string OneLine(const std::string& text, std::size_t most)
{
    std::string line;
    for (char c : text) {
        if (line.size() >= most) {
            line += "...";
            break;
        }
        // Unsigned, or bytes from 0x80 up could compare as negative and turn into spaces.
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
    return line;
}

} // namespace kv
