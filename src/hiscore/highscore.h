#pragma once
// hiscore/: the high-score table and its file, plain data; stands on files/
// only.
//
// The ten best scores with their initials, kept in HI.TBL: ten records of
// three initials bytes and a little-endian signed 32-bit score, best first.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hiscore/tablefile.h"

namespace kv {


// One row of the table.
struct HSEntry {
    HSEntry() = default;
    // Takes the first three characters of `i`.
    HSEntry(std::int32_t s, const char* i);

    std::array<char, 4> init{};  // three initials and a terminating zero
    std::int32_t sc = 0;
    std::unique_ptr<HSEntry> next;
};

// A score entered in this run, kept until the table holding it is saved.
struct HSNewEntry {
    std::int32_t sc = 0;
    std::array<char, 4> init{}; // three initials and a terminating zero
};

// The table: a list of exactly ten entries in non-increasing order of score.
class HighScore {
public:
    // Loads `file`; a missing file gives the default table, a short one keeps
    // the records it holds and takes the rest from the default table. One that
    // is there but cannot be read (no permission, not a regular file) is
    // reported and gives the default table, and the file is never written.
    explicit HighScore(std::filesystem::path file);
    // A table kept in memory only, from these bytes (none: the default
    // table), that no file holds: a demo's replay plays with it.
    static std::unique_ptr<HighScore> InMemory(const std::optional<std::vector<std::uint8_t>>& bytes);
    // Writes the table back to the file, unless it was saved since it last changed.
    ~HighScore();
    HighScore(const HighScore&) = delete;
    HighScore& operator=(const HighScore&) = delete;

    std::int32_t GetLowestScore() const;
    // Puts score `s` with the first three characters of `i` into the table if
    // it beats the lowest score; 1 if it went in, else 0.
    int Insert(std::int32_t s, const char* i);
    // The table as HI.TBL holds it: ten records, best first.
    std::vector<std::uint8_t> Bytes() const;
    TableRows Rows() const;
    // The scores entered since the table was last saved, in order.
    const std::vector<HSNewEntry>& NewEntries() const { return newEntries; }

    // Saves the table now, merged with what other runs saved meanwhile:
    // under the file's lock HI.TBL is read again and this run's new entries
    // go into it by the table's own rule, and that table is written and
    // becomes this one. HI.TBL is written through a new file renamed over the
    // old one, so a failed write or a kill leaves the old table whole (in
    // place where no new file can be made, or other links share it); false
    // (with a message on standard error) when the table was not saved, its
    // new entries then kept for the next Save. Without a new entry a whole
    // table already there is not written again, and is taken as it stands.
    // A table the player may not write is never replaced (said once). The
    // run's last save (`SaveTry::Last`) is where an earlier one that failed
    // is tried again; when it fails too, the new entries are not saved.
    enum class SaveTry { Again, Last };
    bool Save(SaveTry when = SaveTry::Again);

    // Reads HI.TBL again without saving, as the title's table page is shown:
    // a whole table there, with this run's unsaved entries put in, becomes
    // this one, so the page shows what other runs saved meanwhile. A table
    // in memory, one unreadable at start, or no whole table there: nothing
    // changes.
    void TakeStored();
    // The table becomes these bytes (HI.TBL's, as a replay is told its run
    // found them); nothing is written.
    void Take(const std::vector<std::uint8_t>& bytes) { Load(bytes); }

    // The entries in the table's order, best first.
    std::vector<const HSEntry*> Entries() const;

    std::unique_ptr<HSEntry> Lizt;

    // How long a save waits for another run to let go of the file's lock.
    int lockWaitMs = 5000;
    // Called while a save holds the lock, before it reads the table again: a
    // test makes another run save exactly then.
    std::function<void()> whileLocked;

private:
    HighScore() = default;
    // The table from the first records of `bytes`, the rest from the default table.
    void Load(const std::vector<std::uint8_t>& bytes);
    void Place(std::int32_t s, const char* i);

    std::filesystem::path file;
    bool inMemory = false;   // no file holds this table
    bool unreadable = false; // the file is there but could not be read: never write it
    bool refusalSaid = false; // the file is unreadable or read-only, and was reported so
    bool writeFailSaid = false; // a write failed (another program holds the file) and was reported so
    bool unsaved = true;     // changed, or never saved, since the last Save
    std::vector<HSNewEntry> newEntries; // entered since the table was last written, in order
};

// Another run's table (`saved`, the bytes of its HI.TBL, read as HI.TBL is
// read) with `entries` put into it in order by the table's own rule (an
// entry that no longer beats the lowest score drops out), as HI.TBL's bytes:
// how a save keeps what other runs saved meanwhile.
std::vector<std::uint8_t> MergeTable(const std::vector<std::uint8_t>& saved, const std::vector<HSNewEntry>& entries);
// The entries the table `after` holds that `before` did not (both HI.TBL's
// bytes, read as HI.TBL is read), in the table's order: what a save put into
// `before`, for MergeTable to put into another table.
std::vector<HSNewEntry> EntriesAdded(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after);

// The table written when HI.TBL is missing.
std::array<std::uint8_t, HS_FILE_SIZE> DefaultHighScoreFile();

} // namespace kv
