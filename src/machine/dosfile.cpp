#include "machine/dosfile.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

fs::path DosToPath(std::string_view dosName)
{
    fs::path result;
    std::string part;
    for (char c : dosName) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                result /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        result /= part;
    return result;
}

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `dir` named `name` in any case, the exact spelling first.
std::optional<fs::path> FindEntry(const fs::path& dir, const std::string& name)
{
    std::error_code ec;
    if (name == "." || name == "..")
        return dir / name;
    if (fs::exists(dir / name, ec))
        return dir / name;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (SameNoCase(it->path().filename().string(), name))
            return it->path();
    return std::nullopt;
}

} // namespace

std::optional<fs::path> FindDosEntry(const fs::path& root, std::string_view dosName)
{
    std::optional<fs::path> at = root;
    for (const fs::path& component : DosToPath(dosName)) {
        at = FindEntry(*at, component.string());
        if (!at)
            break;
    }
    return at;
}

std::optional<fs::path> FindDosFile(const std::vector<fs::path>& roots, std::string_view dosName)
{
    for (const fs::path& root : roots) {
        std::optional<fs::path> at = FindDosEntry(root, dosName);
        std::error_code ec;
        // A directory of that name is passed over; anything else (a FIFO,
        // a device) is found here, for the reader to refuse by name.
        if (at && fs::exists(*at, ec) && !fs::is_directory(*at, ec))
            return at;
    }
    return std::nullopt;
}

} // namespace kv
