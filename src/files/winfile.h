#pragma once
// What the Windows branches of the files layer share: a handle closed by its
// owner, and the system's own words for an error.

#ifdef _WIN32

#include <windows.h>
// The system's ReplaceFile is a macro for ReplaceFileW; the files layer's is
// kv::ReplaceFile.
#undef ReplaceFile

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class WinHandle {
public:
    explicit WinHandle(HANDLE h) : handle(h) {}
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;
    ~WinHandle() { close(); }

    bool ok() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }
    // Closes it now; false when closing failed (a write that did not reach the file).
    bool close()
    {
        bool closed = handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle;
};

// The message of a system error code, in UTF-8, without its final full stop.
std::string WinError(DWORD code);

// The part of `path` that Windows keeps for a device (CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9, in any case, with or without an extension:
// "nul.txt" is NUL too), which no file or folder can be named; none when
// every part is a name a file can have.
std::optional<std::string> ReservedDeviceName(const std::filesystem::path& path);

// The message for a name that `ReservedDeviceName` finds in `path`.
std::string ReservedNameMessage(const std::string& part);

// Makes `bytes` the whole of the open file `h`: written from its start, the
// file cut after them. False with the system's error code set on failure.
bool WriteWhole(HANDLE h, const std::vector<std::uint8_t>& bytes);

} // namespace kv

#endif
