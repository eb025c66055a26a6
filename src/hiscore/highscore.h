#pragma once
// hiscore/: the high-score table and its file, plain data; stands on files/
// only.
//
// The ten best scores with their initials, kept in HI.TBL: ten records of
// three initials bytes and a little-endian signed 32-bit score, best first.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace kv {

constexpr int HS_ENTRIES = 10;
constexpr int HS_RECORD = 7;
constexpr int HS_FILE_SIZE = HS_ENTRIES * HS_RECORD;

// One row of the table.
struct HSEntry {
    HSEntry() = default;
    // Takes the first three characters of `i`.
    HSEntry(std::int32_t s, const char* i);

    std::array<char, 4> init{};  // three initials and a terminating zero
    std::int32_t sc = 0;
    std::unique_ptr<HSEntry> next;
};

// The table: a list of exactly ten entries in non-increasing order of score.
class HighScore {
public:
    // Loads `file`; a missing file gives the default table, a short one keeps
    // the records it holds and takes the rest from the default table. One that
    // is there but cannot be read (no permission, not a regular file) is
    // reported and gives the default table, and the file is never written.
    explicit HighScore(std::filesystem::path file);
    // Writes the table back to the file, unless it was saved since it last changed.
    ~HighScore();
    HighScore(const HighScore&) = delete;
    HighScore& operator=(const HighScore&) = delete;

    std::int32_t GetLowestScore() const;
    // Puts score `s` with the first three characters of `i` into the table if
    // it beats the lowest score; 1 if it went in, else 0.
    int Insert(std::int32_t s, const char* i);
    // The table on standard output: newline, initials, five spaces, score.
    void SkrivUt() const;

    // Saves the table now. HI.TBL is written through a new file renamed over
    // the old one, so a failed write or a kill leaves the old table whole;
    // false (with a message on standard error) when the table was not saved.
    // Without a new entry a whole table already there is not written again.
    bool Save();

    // The entries in the table's order, best first.
    std::vector<const HSEntry*> Entries() const;

    std::unique_ptr<HSEntry> Lizt;

private:
    std::filesystem::path file;
    bool unreadable = false; // the file is there but could not be read: never write it
    bool unsaved = true;     // changed, or never saved, since the last Save
    bool changed = false;    // a score was entered since the table was last written
};

// The table written when HI.TBL is missing.
std::array<std::uint8_t, HS_FILE_SIZE> DefaultHighScoreFile();

} // namespace kv
