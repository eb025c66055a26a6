#pragma once
// The five data files, read at start-up, as many bytes of each as the game
// uses. Every picture, sprite, letter and palette the game shows comes from
// these bytes, so a file that is missing or short is found before the
// graphics mode starts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The size of each file, as the game reads it and tools/mkdata writes it (its
// command-line test reads these lines too: keep one size and name a line).
constexpr std::size_t SPRITES_SIZE = 5837;  // sprites.dat
constexpr std::size_t ALFA_SIZE = 1536;     // alfa.dat
constexpr std::size_t SCENES_SIZE = 141886; // scenes.dat
constexpr std::size_t KV1_PAL_SIZE = 1536;  // kv1.pal
constexpr std::size_t KV2_PAL_SIZE = 768;   // kv2.pal

struct DataFiles {
    std::vector<std::uint8_t> sprites; // data\sprites.dat
    std::vector<std::uint8_t> alfa;    // data\alfa.dat
    std::vector<std::uint8_t> scenes;  // data\scenes.dat
    std::vector<std::uint8_t> kv1;     // data\kv1.pal
    std::vector<std::uint8_t> kv2;     // data//kv2.pal
};

// Reads one data file's bytes front to back from `at`, or at a given place.
// The start-up check makes every file as long as the game reads it; a read
// past the end of the bytes (a file made by hand in a test) gives 0, never
// memory that was not read from the file.
struct DataReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;

    std::uint8_t byteAt(std::size_t place) const { return place < bytes.size() ? bytes[place] : std::uint8_t{0}; }
    std::uint8_t byte() { return byteAt(at++); }
    // A little-endian 16-bit word.
    std::int16_t word()
    {
        const std::uint8_t lo = byte();
        const std::uint8_t hi = byte();
        return static_cast<std::int16_t>(lo | (hi << 8));
    }
};

// Reads each of the five files from the first data directory that has it
// (names in any case); on failure the message names the file, every
// directory it was looked for in and what is wrong. Bytes beyond what the
// game uses are not read; what is not a regular file (a FIFO, a device) is
// refused.
std::optional<std::string> LoadDataFiles(const std::vector<std::filesystem::path>& dirs,
                                         DataFiles& files);

} // namespace kv
