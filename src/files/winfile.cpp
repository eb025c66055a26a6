/*
 * Gives the Windows file code readable text for system error codes, a test for names kept for
 * devices, and a write that makes given bytes a file's whole content. The write leaves its failure
 * code in GetLastError, which a caller can pass to WinError. The handle stays the caller's to
 * close.
 */
#include "files/winfile.h"

#ifdef _WIN32

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace kv {

std::string WinError(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When no text is found, the pointer stays null and the length 0, so the code's number is
    // reported instead.
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "system error " + std::to_string(code);
    // A path's text is UTF-8 on the way out.
    return std::filesystem::path(message).string();
}

std::optional<std::string> ReservedDeviceName(const std::filesystem::path& path)
{
    for (const std::filesystem::path& part : path.relative_path()) {
        std::wstring name = part.native();
        // The system reads a name up to its first dot, and ignores spaces and
        // dots at its end.
        name = name.substr(0, name.find(L'.'));
        // "com1 .txt" is cut to "com1 ", trimmed to "com1" and raised to "COM1", which matches.
        while (!name.empty() && name.back() == L' ')
            name.pop_back();
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towupper(c));
        bool numbered = name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
                        name[3] >= L'1' && name[3] <= L'9';
        if (numbered || name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
            name == L"CONOUT$")
            return part.string();
    }
    return std::nullopt;
}

std::string ReservedNameMessage(const std::string& part)
{
    return part + " is a name Windows keeps for a device, never a file or a folder (so are CON, PRN, AUX, NUL, "
                  "COM1 to COM9 and LPT1 to LPT9, with any extension)";
}

bool WriteWhole(HANDLE h, const std::vector<std::uint8_t>& bytes)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so 2.5 GiB goes as 1, 1 and 0.5 GiB.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr))
            return false;
        // A successful write of nothing would loop for ever and brings no error code, so one is
        // set here.
        if (n == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += n;
    }
    // Cuts at the file pointer: 300 bytes over an old 500 leave 300, and empty input leaves 0.
    return SetEndOfFile(h) != 0;
}

} // namespace kv

#endif
