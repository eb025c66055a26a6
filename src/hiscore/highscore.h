#pragma once
// hiscore/: the high-score table and its file, plain data; stands on nothing
// of the game.
//
// The ten best scores with their initials, kept in HI.TBL: ten records of
// three initials bytes and a little-endian signed 32-bit score, best first.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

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
    // the records it holds and takes the rest from the default table.
    explicit HighScore(std::filesystem::path file);
    // Writes the table back to the file.
    ~HighScore();
    HighScore(const HighScore&) = delete;
    HighScore& operator=(const HighScore&) = delete;

    std::int32_t GetLowestScore() const;
    // Puts score `s` with the first three characters of `i` into the table if
    // it beats the lowest score; 1 if it went in, else 0.
    int Insert(std::int32_t s, const char* i);
    // The table on standard output: newline, initials, five spaces, score.
    void SkrivUt() const;

    // Writes HI.TBL through a new file renamed over the old one, so a failed
    // write leaves the old table; false (with a message on standard error) on failure.
    bool Save() const;

    std::unique_ptr<HSEntry> Lizt;

private:
    std::filesystem::path file;
};

// The table written when HI.TBL is missing.
std::array<std::uint8_t, HS_FILE_SIZE> DefaultHighScoreFile();

} // namespace kv
