/*
 * Gives the process one temporary directory, named by its process id and made at the first
 * ScratchDir call, and helpers that write and read whole files as raw bytes.
 */
#include "fuzz/scratch.h"

#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace kvfuzz {

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch()
        : path(fs::temp_directory_path() / ("kvfuzz-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~Scratch()
    {
        // The error_code form keeps a failed removal from throwing out of a destructor, which
        // would end the process through std::terminate.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

} // namespace

const fs::path& ScratchDir()
{
    static const Scratch scratch;
    return scratch.path;
}

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kvfuzz
