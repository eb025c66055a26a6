#include "platform/places.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "files/winfile.h"

#include <shlobj.h>
#endif

#include "machine/dosfile.h"

#ifndef KVELTRIM_DATA_FROM_BIN
// Relative to the program's directory, so a program in /usr/bin looks in /usr/share/kveltrim/data.
// A build may set an absolute path instead, which then replaces the program's directory when the
// two are joined.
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
    // A plain file called "data" does not count.
    return found && fs::is_directory(*found, ec) ? *found : root / "data";
}

// An unset, empty or relative variable is treated alike: callers move on to their next choice.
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
    // A file that cannot be opened yields no lines, so the result is nullopt and PicturesDir falls
    // back.
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The key ends in a quote itself, so the length test makes sure the closing quote is a
        // second one; without it the length computed below would wrap around for a line that stops
        // right after the key.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Five characters are the length of "$HOME": with a home of /home/me, "$HOME/Pics" becomes
        // /home/me/Pics. When HOME is unusable the value fails the next test too, and the search
        // goes on.
        if (value.rfind("$HOME", 0) == 0 && Absolute(home))
            return fs::path(std::string(home) + value.substr(5));
        if (Absolute(value.c_str()))
            return fs::path(value);
    }
    return std::nullopt;
}

} // namespace

// The order is the order of preference: a directory named by the caller stands alone and is used
// as it is, else the working directory comes before the program's.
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
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return std::nullopt;
        // A result shorter than the buffer means the whole name fitted; a name cut short fills it.
        if (n < exe.size())
            return fs::path(exe.substr(0, n)).parent_path();
        exe.resize(exe.size() * 2); // cut short: a longer name
    }
#else
    std::error_code ec;
    // The link names the running program whatever directory or search path it was started from.
    // Where it cannot be read, DataDirs is left with the working directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return exe.parent_path();
#endif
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
#ifdef _WIN32
    // Refused before any folder above it is made, so none is left behind.
    if (std::optional<std::string> device = ReservedDeviceName(dir))
        return ReservedNameMessage(*device);
#endif
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return std::nullopt;
#ifndef _WIN32
    // A home folder that is not there is not the player's to make (root
    // with HOME=/nonexistent/x once made that tree): nothing inside it is made.
    const char* home = std::getenv("HOME");
    if (Absolute(home) && !fs::exists(home, ec)) {
        const fs::path homeDir = fs::path(home).lexically_normal();
        const fs::path relative = dir.lexically_normal().lexically_relative(homeDir);
        if (!relative.empty() && *relative.begin() != "..")
            return "the home folder " + homeDir.string() + " (HOME) does not exist, and is not made";
    }
#endif
    // Each missing folder from the top down, so the one that cannot be made
    // is named with the system's reason (a read-only folder above it says
    // "Permission denied", where making them all at once said "No such file
    // or directory").
    std::string why;
    fs::path at;
    for (const fs::path& part : dir) {
        at /= part;
        if (fs::is_directory(at, ec))
            continue;
        if (fs::exists(fs::symlink_status(at, ec)) && !fs::is_symlink(fs::symlink_status(at, ec))) {
            why = at.string() + " is not a directory";
            break;
        }
        if (!fs::create_directory(at, ec) && ec) {
            why = "cannot make " + at.string() + ": " + ec.message();
            break;
        }
    }
    if (why.empty() && fs::is_directory(dir, ec))
        return std::nullopt;
    if (why.empty())
        why = "not a directory";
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

// The variable wins, then the desktop's user-dirs.dirs, then Pictures in the home directory.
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

#ifdef _WIN32

namespace {

// %APPDATA%\kveltrim: the roaming application data folder, where Windows
// programs keep their players' files. The variable is read in UTF-16, so any
// name serves.
std::optional<fs::path> AppDataDir()
{
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && fs::path(appData).is_absolute())
        return fs::path(appData) / "kveltrim";
    return std::nullopt;
}

} // namespace

// Text for the help only; the real paths come from the functions below.
const char* const PLAYER_DIR_NAME = "%APPDATA%\\kveltrim";
const char* const SETTINGS_FILE_NAME = "%APPDATA%\\kveltrim\\kveltrim.cfg";

// `why` is written only on failure, worded to follow "needs" in the caller's message.
std::optional<fs::path> SystemPlayerDir(std::string& why)
{
    std::optional<fs::path> dir = AppDataDir();
    if (!dir)
        why = "APPDATA to be an absolute path";
    return dir;
}

// The same folder as the player's, so settings and HI.TBL lie together on Windows.
std::optional<fs::path> SystemConfigDir()
{
    return AppDataDir();
}

std::optional<fs::path> SystemPicturesDir()
{
    // The player's Pictures folder wherever it was moved, as Explorer shows it.
    wchar_t* pictures = nullptr;
    std::optional<fs::path> dir;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures) == S_OK)
        dir = fs::path(pictures) / "kveltrim";
    // Freed whether the call worked or not; a null pointer is accepted, and `dir` has its own copy
    // of the text by now.
    CoTaskMemFree(pictures);
    return dir;
}

#else

// Shows the variable's form only; when it is unset, PlayerDir and ConfigDir use folders below
// HOME.
const char* const PLAYER_DIR_NAME = "$XDG_DATA_HOME/kveltrim";
const char* const SETTINGS_FILE_NAME = "$XDG_CONFIG_HOME/kveltrim/kveltrim.cfg";

std::optional<fs::path> SystemPlayerDir(std::string& why)
{
    std::optional<fs::path> dir = PlayerDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!dir)
        why = "XDG_DATA_HOME or HOME to be an absolute path";
    return dir;
}

std::optional<fs::path> SystemConfigDir()
{
    // getenv gives null for an unset variable, which Absolute turns away.
    return ConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::optional<fs::path> SystemPicturesDir()
{
    return PicturesDir(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

#endif

} // namespace kv
