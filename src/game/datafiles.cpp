/*
 * Fills the five byte buffers of DataFiles from a fixed table of names and sizes. LoadDataFiles
 * hands each row to LoadOne, which finds the file, reads it and checks its length. An empty result
 * means success; otherwise the text says what failed.
 */
#include "game/datafiles.h"

#include "files/regularfile.h"
#include "machine/dosfile.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

std::string DirList(const std::vector<fs::path>& dirs)
{
    std::string list;
    for (const fs::path& dir : dirs)
        list += (list.empty() ? "" : ", ") + dir.string();
    return list;
}

// The game names its files inside data\ ("data\sprites.dat"); the data
// directory stands for that folder, wherever it is.
std::optional<std::string> LoadOne(const std::vector<fs::path>& dirs, const char* dosName,
                                   std::size_t size, std::vector<std::uint8_t>& bytes)
{
    // Only the last part of the name is kept, so "data\sprites.dat" is looked up as "sprites.dat"
    // in each directory.
    std::string name = DosToPath(dosName).filename().string();
    std::optional<fs::path> found = FindDosFile(dirs, name);
    if (!found)
        return "missing data file " + name + " (looked in " + DirList(dirs) + ")";
    // Only the bytes the game uses are read; whatever follows them is ignored.
    FileRead read = ReadRegularFile(*found, size);
    if (read.status != FileRead::Status::Read)
        return "cannot read data file: " + read.error;
    // A sprites.dat of 5000 bytes is refused here, as 5837 are needed.
    if (read.bytes.size() < size)
        return "data file " + found->string() + " is too short: " + std::to_string(read.bytes.size()) +
               " bytes, needs " + std::to_string(size);
    // Reached only after every check, so a failed load leaves the caller's buffer as it was.
    bytes = std::move(read.bytes);
    return std::nullopt;
}

} // namespace

std::optional<std::string> LoadDataFiles(const std::vector<fs::path>& dirs, DataFiles& files)
{
    // `bytes` points into the caller's DataFiles, so each row fills its own member.
    struct Want { const char* dosName; std::size_t size; std::vector<std::uint8_t>* bytes; };
    const Want wants[] = {
        {"data\\sprites.dat", SPRITES_SIZE, &files.sprites},
        {"data\\alfa.dat", ALFA_SIZE, &files.alfa},
        {"data\\scenes.dat", SCENES_SIZE, &files.scenes},
        {"data\\kv1.pal", KV1_PAL_SIZE, &files.kv1},
        {"data//kv2.pal", KV2_PAL_SIZE, &files.kv2},
    };
    // Stops at the first failure: buffers loaded before it stay filled, later ones are untouched.
    for (const Want& want : wants)
        if (auto error = LoadOne(dirs, want.dosName, want.size, *want.bytes))
            return error;
    return std::nullopt;
}

} // namespace kv
