#pragma once
// A file name given as UTF-8 text (the command line) as a path. On Windows a
// path holds UTF-16, and a plain string would be read in the old code page;
// elsewhere the bytes stay as they are. A path's string() is UTF-8 on both.

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

inline std::filesystem::path Utf8Path(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace kv
