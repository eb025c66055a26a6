#pragma once
// The five data files, read at start-up (as many bytes as the game uses). Every picture, sprite, letter
// and palette the game shows comes from these bytes, so a file that is
// missing or short is found before the graphics mode starts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

constexpr std::size_t SPRITES_SIZE = 5837;
constexpr std::size_t ALFA_SIZE = 1536;
constexpr std::size_t SCENES_SIZE = 141886;
constexpr std::size_t KV1_PAL_SIZE = 1536;
constexpr std::size_t KV2_PAL_SIZE = 768;

struct DataFiles {
    std::vector<std::uint8_t> sprites; // data\sprites.dat
    std::vector<std::uint8_t> alfa;    // data\alfa.dat
    std::vector<std::uint8_t> scenes;  // data\scenes.dat
    std::vector<std::uint8_t> kv1;     // data\kv1.pal
    std::vector<std::uint8_t> kv2;     // data//kv2.pal
};

// Reads all five files below the first root that has each; on failure the
// message names the file, where it was looked for and what is wrong. Bytes
// beyond what the game uses are not read; what is not a regular file (a FIFO,
// a device) is refused.
std::optional<std::string> LoadDataFiles(const std::vector<std::filesystem::path>& roots,
                                         DataFiles& files);

} // namespace kv
