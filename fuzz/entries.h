#pragma once
// The fuzz targets: each takes one input the way the game takes it from
// outside (a file, a script, a command line) and returns what went wrong, if
// anything. libFuzzer calls them through libfuzzer.cpp; the tests replay the
// kept inputs of fuzz/regressions/ through the same functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kvfuzz {

using Problem = std::optional<std::string>;

// HI.TBL: the table read from the bytes, saved and read back.
Problem Hiscore(const std::uint8_t* data, std::size_t size);
// The data files' size check: the bytes after the first as the data file the
// first byte picks, beside four blank files of the right size.
Problem Datafiles(const std::uint8_t* data, std::size_t size);
// The bytes as data\sprites.dat: the banks loaded and every sprite drawn.
Problem Sprites(const std::uint8_t* data, std::size_t size);
// The bytes as data\alfa.dat: the letters loaded and every caption drawn.
Problem Letters(const std::uint8_t* data, std::size_t size);
// The bytes as data\scenes.dat: the title, fortress and ending pictures.
Problem Scenes(const std::uint8_t* data, std::size_t size);
// The bytes as data\kv1.pal followed by data//kv2.pal: both palettes set.
Problem Palettes(const std::uint8_t* data, std::size_t size);
// The bytes as a headless script.
Problem Script(const std::uint8_t* data, std::size_t size);
// The bytes as a command line, arguments split at zero bytes: the options.
Problem Options(const std::uint8_t* data, std::size_t size);
// The bytes as the game's three arguments, split at zero bytes: the speed,
// the start level and the code.
Problem GameArgs(const std::uint8_t* data, std::size_t size);
// The bytes as a demo file: read, written back and read again.
Problem Demo(const std::uint8_t* data, std::size_t size);
// The bytes as a demo file, replayed against the game for at most a thousand
// frames.
Problem Replay(const std::uint8_t* data, std::size_t size);
// The bytes as a score sent to the world table: its JSON and demo read.
Problem Submission(const std::uint8_t* data, std::size_t size);

} // namespace kvfuzz
