/*
 * Keeps the best scores as a linked list in memory and in step with a file that several runs may
 * share. Tables come in through Load, which turns bytes into ten linked entries, and go out
 * through Rows and Bytes. Insert changes the list and also logs the score in newEntries. Save and
 * TakeStored read the file again and replay that log over what they find, so scores saved by other
 * runs are kept. The log is emptied only once the merged table is written, and `unreadable`, set
 * at construction, bars every later write.
 */
#include "hiscore/highscore.h"

#include <algorithm>
#include <vector>

#include "files/say.h"
#include "files/regularfile.h"
#include "files/sharedfile.h"

namespace kv {

namespace fs = std::filesystem;

// Reads i[0] to i[2] without looking for a terminator, so `i` must have three readable characters.
HSEntry::HSEntry(std::int32_t s, const char* i) : sc(s)
{
    for (int n = 0; n < 3; ++n)
        init[n] = i[n];
    init[3] = 0;
}

std::array<std::uint8_t, HS_FILE_SIZE> DefaultHighScoreFile()
{
    return EncodeTable(DefaultTableRows());
}

namespace {

// HI.TBL as a link is written through only to a table: 70 bytes, or an
// empty file a player made for it.
std::optional<std::string> NotATableLink(const fs::path& file)
{
    return LinkNotFollowed(file, {0, HS_FILE_SIZE});
}

void SayLinkRefused(const std::string& why)
{
    Say("the high-score table is not saved: " + why +
        ", not a high-score table; it is left untouched and this run's scores are kept only until it ends");
}

} // namespace

HighScore::HighScore(fs::path file_) : file(std::move(file_))
{
    if (std::optional<std::string> why = NotATableLink(file)) {
        // Another file the link was pointed at is neither read nor written.
        SayLinkRefused(*why);
        // With both flags set, Save returns false before it touches the file and does not repeat
        // the message.
        unreadable = refusalSaid = true;
        Load({});
        return;
    }
    FileRead read = ReadRegularFile(file, HS_FILE_SIZE);
    if (read.status == FileRead::Status::Refused) {
        // A table that is there but cannot be read is not ours to overwrite.
        unreadable = true;
        Say("cannot read the high-score table (" + read.error + "); the default table is shown and " +
            file.string() + " is left as it is");
    }
    Load(read.bytes);
}

std::unique_ptr<HighScore> HighScore::InMemory(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    // make_unique cannot reach the private constructor. `unsaved` starts true here too, so the
    // destructor calls Save, which returns at once because of inMemory.
    std::unique_ptr<HighScore> table(new HighScore());
    table->inMemory = true;
    table->Load(bytes ? *bytes : std::vector<std::uint8_t>());
    return table;
}

// Builds the list front to back through a pointer to the slot to fill next: Lizt, then each
// `next`. Filling Lizt frees the old chain, so pointers taken from Entries() dangle afterwards.
// DecodeTable gives ten rows even for no bytes, which is why other methods follow Lizt without a
// null check.
void HighScore::Load(const std::vector<std::uint8_t>& read)
{
    std::unique_ptr<HSEntry>* link = &Lizt;
    for (const TableRow& row : DecodeTable(read)) {
        auto entry = std::make_unique<HSEntry>(row.score, row.initials.data());
        *link = std::move(entry);
        link = &(*link)->next;
    }
}

HighScore::~HighScore()
{
    if (unsaved)
        Save(SaveTry::Last);
}

std::vector<const HSEntry*> HighScore::Entries() const
{
    std::vector<const HSEntry*> entries;
    for (const HSEntry* e = Lizt.get(); e; e = e->next.get())
        entries.push_back(e);
    return entries;
}

std::int32_t HighScore::GetLowestScore() const
{
    const HSEntry* e = Lizt.get();
    while (e->next)
        e = e->next.get();
    return e->sc;
}

int HighScore::Insert(std::int32_t s, const char* i)
{
    // A tie with the last entry is turned away: against the default table, which ends at 2000, a
    // score of 2000 returns 0 and 2001 goes in.
    if (s <= GetLowestScore())
        return 0;
    Place(s, i);
    newEntries.push_back({s, {i[0], i[1], i[2], 0}});
    unsaved = true;
    return 1;
}

void HighScore::Place(std::int32_t s, const char* i)
{
    auto entry = std::make_unique<HSEntry>(s, i);
    if (s > Lizt->sc) {
        entry->next = std::move(Lizt);
        Lizt = std::move(entry);
    } else {
        // After every entry scoring s or more: on a tie the older entry stays higher.
        HSEntry* before = Lizt.get();
        // Insert has checked that `s` beats the last entry, so this stops before `next` runs out.
        // With 20000, 18000, 16000 on top, a new 18000 passes the older one and lands third.
        while (before->next->sc >= s)
            before = before->next.get();
        entry->next = std::move(before->next);
        before->next = std::move(entry);
    }
    // Push out the last entry.
    HSEntry* last = Lizt.get();
    // The list has eleven entries here. The walk stops at the tenth, and resetting its `next`
    // frees the eleventh.
    while (last->next->next)
        last = last->next.get();
    last->next.reset();
}

TableRows HighScore::Rows() const
{
    TableRows rows{};
    std::size_t n = 0;
    for (const HSEntry* e = Lizt.get(); e && n < rows.size(); e = e->next.get(), ++n)
        rows[n] = {{e->init[0], e->init[1], e->init[2]}, e->sc};
    return rows;
}

std::vector<std::uint8_t> HighScore::Bytes() const
{
    const auto bytes = EncodeTable(Rows());
    return {bytes.begin(), bytes.end()};
}

void HighScore::TakeStored()
{
    if (inMemory || unreadable)
        return;
    FileRead read = ReadRegularFile(file, HS_FILE_SIZE);
    if (read.status != FileRead::Status::Read || read.bytes.size() != HS_FILE_SIZE)
        return;
    // newEntries is kept, as the file still lacks these scores. Save merges into the file's bytes,
    // not into this list, so they do not go in twice.
    Load(MergeTable(read.bytes, newEntries));
}

std::vector<HSNewEntry> EntriesAdded(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    const TableRows was = DecodeTable(before);
    std::vector<TableRow> unmatched(was.begin(), was.end());
    std::vector<HSNewEntry> added;
    for (const TableRow& row : DecodeTable(after)) {
        // Each old row accounts for one new row only: a row held once before and twice after is
        // reported once as added.
        auto same = std::find(unmatched.begin(), unmatched.end(), row);
        if (same != unmatched.end()) {
            unmatched.erase(same);
            continue;
        }
        HSNewEntry entry{row.score, {}};
        std::copy(row.initials.begin(), row.initials.end(), entry.init.begin());
        added.push_back(entry);
    }
    return added;
}

std::vector<std::uint8_t> MergeTable(const std::vector<std::uint8_t>& saved, const std::vector<HSNewEntry>& entries)
{
    std::unique_ptr<HighScore> table = HighScore::InMemory(saved);
    for (const HSNewEntry& entry : entries)
        table->Insert(entry.sc, entry.init.data());
    return table->Bytes();
}

bool HighScore::Save(SaveTry when)
{
    // Cleared even if the save fails below, so the destructor tries again only after another
    // Insert. An explicit Save still can, from newEntries.
    unsaved = false;
    if (inMemory)
        return true;
    if (unreadable) {
        if (!refusalSaid)
            Say("the high-score table " + file.string() +
                " could not be read at start, so it is left as it is and this run's scores are not saved");
        refusalSaid = true;
        return false;
    }
    std::string error;
    // Held until the function returns, so that reading, merging and writing happen under one lock.
    std::optional<SharedFileLock> lock = SharedFileLock::Take(file, lockWaitMs, error);
    if (!lock) {
        Say("could not save the high-score table (" + error + "); " + file.string() + " is left as it was, and " +
            (when == SaveTry::Last ? "this run's scores are not saved" : "the save is tried again as the game ends"));
        return false;
    }
    if (whileLocked)
        whileLocked();
    FileRead read = ReadRegularFile(file, HS_FILE_SIZE);
    if (read.status == FileRead::Status::Refused) {
        Say("could not save the high-score table (" + read.error + "); " + file.string() + " is left as it was");
        return false;
    }
    // A run that entered no score leaves a whole table as it finds it, so a
    // run beside it that did enter one keeps its entry.
    if (newEntries.empty() && read.bytes.size() == HS_FILE_SIZE) {
        Load(read.bytes);
        return true;
    }
    // What other runs saved meanwhile, with this run's new entries in it.
    const std::vector<std::uint8_t> bytes = MergeTable(read.bytes, newEntries);
    // Done before the write, so the merged table is shown even if the file cannot be written.
    Load(bytes);
    if (ReadOnlyFile(file)) {
        if (!refusalSaid)
            Say("the high-score table " + file.string() +
                " is read-only, so it is left as it is and this run's scores are kept only until it ends");
        refusalSaid = true;
        return false;
    }
    if (std::optional<std::string> why = NotATableLink(file)) {
        if (!refusalSaid)
            SayLinkRefused(*why);
        refusalSaid = true;
        return false;
    }
    // A write that fails (another program holding the file open) keeps the
    // entries for the run: each later save tries again, and the player hears
    // of it once.
    if (auto failed = WriteSharedFile(file, bytes)) {
        if (!writeFailSaid)
            Say("could not save the high-score table (" + *failed + "); " + file.string() +
                " is left as it was; this run's scores are kept until it ends, and " +
                (when == SaveTry::Last ? "are not saved" : "saved if the file is free by then"));
        writeFailSaid = true;
        return false;
    }
    // Must follow a successful write: cleared earlier, a failed write would lose the scores; left
    // in place, the next merge would enter them a second time.
    newEntries.clear();
    return true;
}

} // namespace kv
