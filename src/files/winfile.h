#pragma once
// What the Windows branches of the files layer share: a handle closed by its
// owner, and the system's own words for an error.

#ifdef _WIN32

#include <windows.h>
// The system's ReplaceFile is a macro for ReplaceFileW; the files layer's is
// kv::ReplaceFile.
#undef ReplaceFile

#include <cstdint>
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

// Makes `bytes` the whole of the open file `h`: written from its start, the
// file cut after them. False with the system's error code set on failure.
bool WriteWhole(HANDLE h, const std::vector<std::uint8_t>& bytes);

} // namespace kv

#endif
