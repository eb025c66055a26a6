#include "platform/places.h"

#include <fstream>
#include <string>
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

// $XDG_CONFIG_HOME, or $HOME/.config.
std::optional<fs::path> ConfigHome(const char* xdgConfigHome, const char* home)
{
    if (Absolute(xdgConfigHome))
        return fs::path(xdgConfigHome);
    if (Absolute(home))
        return fs::path(home) / ".config";
    return std::nullopt;
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> UserDirsPictures(const fs::path& file, const char* home)
{
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && Absolute(home))
            return fs::path(std::string(home) + value.substr(5));
        if (Absolute(value.c_str()))
            return fs::path(value);
    }
    return std::nullopt;
}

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

std::optional<fs::path> ConfigDir(const char* xdgConfigHome, const char* home)
{
    std::optional<fs::path> config = ConfigHome(xdgConfigHome, home);
    if (!config)
        return std::nullopt;
    return *config / "kveltrim";
}

std::optional<fs::path> PicturesDir(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home)
{
    if (Absolute(xdgPicturesDir))
        return fs::path(xdgPicturesDir) / "kveltrim";
    std::optional<fs::path> config = ConfigHome(xdgConfigHome, home);
    if (config)
        if (std::optional<fs::path> pictures = UserDirsPictures(*config / "user-dirs.dirs", home))
            return *pictures / "kveltrim";
    if (Absolute(home))
        return fs::path(home) / "Pictures" / "kveltrim";
    return std::nullopt;
}

} // namespace kv
