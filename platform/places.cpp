#include "platform/places.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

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
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            return std::nullopt;
        if (n < exe.size())
            return fs::path(exe.substr(0, n)).parent_path();
        exe.resize(exe.size() * 2); // cut short: a longer name
    }
#else
    std::error_code ec;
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

#ifdef _WIN32
const char* const PLAYER_DIR_NAME = "%APPDATA%\\kveltrim";
#else
const char* const PLAYER_DIR_NAME = "$XDG_DATA_HOME/kveltrim";
#endif

std::optional<fs::path> SystemPlayerDir(std::string& why)
{
#ifdef _WIN32
    // The roaming application data folder, as Windows programs keep their
    // players' files; the variable read in UTF-16, so any name serves.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && fs::path(appData).is_absolute())
        return fs::path(appData) / "kveltrim";
    why = "APPDATA to be an absolute path";
    return std::nullopt;
#else
    std::optional<fs::path> dir = PlayerDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!dir)
        why = "XDG_DATA_HOME or HOME to be an absolute path";
    return dir;
#endif
}

} // namespace kv
