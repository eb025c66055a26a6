#include "platform/places.h"

#include <system_error>

#include "machine/dosfile.h"

#ifndef KVELTRIM_DATA_FROM_BIN
#define KVELTRIM_DATA_FROM_BIN "../share/kveltrim/data"
#endif

namespace kv {

namespace fs = std::filesystem;

namespace {

// data/ below `root` in whatever case it is spelled, or as the game spells it
// when there is none (so a missing file's message shows where it was sought).
fs::path DataBelow(const fs::path& root)
{
    std::optional<fs::path> found = FindDosEntry(root, "data");
    std::error_code ec;
    return found && fs::is_directory(*found, ec) ? *found : root / "data";
}

bool Absolute(const char* text) { return text && text[0] == '/'; }

} // namespace

std::vector<fs::path> DataDirs(const std::optional<fs::path>& named,
                               const std::optional<fs::path>& programDir)
{
    if (named)
        return {*named};
    if (!programDir)
        return {DataBelow(".")};
    return {DataBelow("."), DataBelow(*programDir),
            (*programDir / KVELTRIM_DATA_FROM_BIN).lexically_normal()};
}

std::optional<fs::path> ProgramDir()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return exe.parent_path();
}

std::optional<fs::path> PlayerDir(const char* xdgDataHome, const char* home)
{
    if (Absolute(xdgDataHome))
        return fs::path(xdgDataHome) / "kveltrim";
    if (Absolute(home))
        return fs::path(home) / ".local" / "share" / "kveltrim";
    return std::nullopt;
}

std::optional<std::string> MakeDirectory(const fs::path& dir)
{
    std::error_code ec;
    if (fs::create_directories(dir, ec) || fs::is_directory(dir, ec))
        return std::nullopt;
    std::string why = ec ? ec.message() : "not a directory";
    // The system says "File exists" for a link on the way that leads nowhere:
    // the first such link from the top is the one to name.
    std::string link;
    for (fs::path at = dir; !at.empty() && at != at.root_path(); at = at.parent_path()) {
        std::error_code linkError;
        if (!fs::is_symlink(fs::symlink_status(at, linkError)))
            continue;
        (void)fs::status(at, linkError);
        if (linkError == std::errc::too_many_symbolic_link_levels)
            link = at.string() + " is a symbolic link that loops";
        else if (linkError == std::errc::no_such_file_or_directory)
            link = at.string() + " is a symbolic link to " + fs::read_symlink(at, ec).string() +
                   ", which does not exist";
    }
    return link.empty() ? why : link;
}

} // namespace kv
