#pragma once
// A directory of the process's own for the files a target writes, removed
// when the process ends.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kvfuzz {

const std::filesystem::path& ScratchDir();
void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file);

} // namespace kvfuzz
