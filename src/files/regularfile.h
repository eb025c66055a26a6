#pragma once
// files/: files from outside the program, read and written safely; stands on
// nothing of the game.
//
// Reading a file from outside the program: opened without blocking, so a
// FIFO or a device in its place neither hangs the run nor feeds it without
// end, taken only when it is a regular file, and read no further than the
// caller needs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct FileRead {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes; // the first bytes of the file, at most the limit asked for
    std::uint64_t size = 0;          // the whole file's size
    std::string error;               // Missing and Refused: what is wrong, naming the file
};

// Reads at most `limit` bytes from the front of `file`. Missing when nothing
// is there; Refused when it is not a regular file or cannot be opened or read.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit);

// A whole text file of at most `limit` bytes (a script, a demo): its text, or
// none with `error` saying why ("cannot read WHAT: ...", or that the file is
// longer than the limit).
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t limit, const std::string& what,
                                        std::string& error);

// The same file read in pieces of at most 64 KB, each handed to `take` as it
// comes, so its text is never held whole: true when it was read to its end
// within the limit, false with `error` as ReadTextFile's (after `take` has
// seen the pieces read so far).
bool ReadTextFileInPieces(const std::filesystem::path& file, std::size_t limit, const std::string& what,
                          std::string& error, const std::function<void(std::string_view piece)>& take);

} // namespace kv
