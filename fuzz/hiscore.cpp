// HI.TBL as the game reads it at start and writes it at exit: whole records
// of the file replace the default table's, front to back; what is saved is
// 70 bytes that read back as the same table.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "fuzz/entries.h"
#include "fuzz/scratch.h"
#include "hiscore/highscore.h"

namespace kvfuzz {

namespace {

// The table as it stands, as the 70 bytes of HI.TBL, and how many entries it holds.
std::array<std::uint8_t, kv::HS_FILE_SIZE> TableBytes(const kv::HighScore& table, int& entries)
{
    entries = static_cast<int>(table.Entries().size());
    return kv::EncodeTable(table.Rows());
}

} // namespace

Problem Hiscore(const std::uint8_t* data, std::size_t size)
{
    const auto file = ScratchDir() / "HI.TBL";
    WriteFile(file, data, size);

    std::array<std::uint8_t, kv::HS_FILE_SIZE> expected = kv::DefaultHighScoreFile();
    std::size_t whole = std::min<std::size_t>(size, kv::HS_FILE_SIZE) / kv::HS_RECORD * kv::HS_RECORD;
    std::memcpy(expected.data(), data, whole);

    int entries = 0;
    {
        kv::HighScore table(file);
        if (TableBytes(table, entries) != expected)
            return "the table read is not the file's whole records over the default table";
        if (entries != kv::HS_ENTRIES)
            return "the table read does not hold ten entries";
    }
    // A run that entered no score may leave a file of a whole table or more
    // as it was; anything else is replaced by the 70 bytes that were read.
    std::vector<std::uint8_t> saved = ReadFile(file);
    bool untouched = size >= kv::HS_FILE_SIZE && std::equal(saved.begin(), saved.end(), data, data + size);
    bool table = saved.size() == kv::HS_FILE_SIZE && std::equal(saved.begin(), saved.end(), expected.begin());
    if (!untouched && !table)
        return "the saved table is neither the file as it was nor the 70 bytes that were read";

    // A score that beats the lowest goes in, the table stays ten long, and
    // what is saved is 70 bytes again.
    {
        kv::HighScore again(file);
        std::int32_t score = again.GetLowestScore();
        if (score == INT32_MAX)
            return std::nullopt;
        if (again.Insert(score + 1, "FZZ") != 1)
            return "a score above the lowest was not taken";
        TableBytes(again, entries);
        if (entries != kv::HS_ENTRIES)
            return "the table is not ten entries long after an insert";
    }
    if (ReadFile(file).size() != kv::HS_FILE_SIZE)
        return "the table saved after an insert is not 70 bytes";
    return std::nullopt;
}

} // namespace kvfuzz
