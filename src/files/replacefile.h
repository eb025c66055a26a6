#pragma once
// Writing a file as a whole: the bytes go to a new file of a unique name
// beside it, which is flushed to the disk and then renamed over the old one.
// A run killed at any moment, a full disk or a second run writing the same
// file at once leave either the old file or the new one, never a part.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Replaces `file` with `bytes`, keeping the old file's permission bits (a new
// file gets the usual ones of the umask; on Windows, the folder's). A link at `file` is written
// through: the file it points to is replaced and the link stays. Refuses a
// name that holds something other than a regular file. On failure the old
// file is left as it was, no new file is left behind, and the message
// (naming the file) is returned.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file,
                                       const std::vector<std::uint8_t>& bytes);

} // namespace kv
