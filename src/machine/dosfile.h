#pragma once
// DOS file names as the game spells them ("data\sprites.dat",
// "data//scenes.dat") mapped to files on this system: separators of either
// kind, doubled or not, and names matched without regard to case.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// The relative path a DOS name stands for: "data\\x" and "data//x" give "data/x".
std::filesystem::path DosToPath(std::string_view dosName);

// The entry (file or directory) the DOS name names below `root`, each
// component matched in any case, the exact spelling first.
std::optional<std::filesystem::path> FindDosEntry(const std::filesystem::path& root,
                                                  std::string_view dosName);

// The first existing entry other than a directory that the DOS name names
// below one of the roots, looked up in order; each component matches an
// entry of any case.
std::optional<std::filesystem::path> FindDosFile(const std::vector<std::filesystem::path>& roots,
                                                 std::string_view dosName);

} // namespace kv
