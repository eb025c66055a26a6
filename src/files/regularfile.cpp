#include "files/regularfile.h"

#ifdef _WIN32
#include <algorithm>

#include "files/winfile.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kv {

#ifdef _WIN32

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit)
{
    FileRead result;
    const std::string name = file.string();
    // Shared for writing and deleting too, so another run can replace the
    // file meanwhile. Opening a pipe never waits for its other end, and a
    // folder cannot be opened this way.
    WinHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
        DWORD err = GetLastError();
        DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result.status = FileRead::Status::Refused;
            result.error = name + " is not a regular file";
            return result;
        }
        bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
        result.status = missing ? FileRead::Status::Missing : FileRead::Status::Refused;
        result.error = "cannot open " + name + ": " + WinError(err);
        return result;
    }
    // A pipe, the console or a device (NUL, COM1) is not a file on a disk.
    LARGE_INTEGER size{};
    if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileSizeEx(h.get(), &size)) {
        result.status = FileRead::Status::Refused;
        result.error = name + " is not a regular file";
        return result;
    }
    result.size = static_cast<std::uint64_t>(size.QuadPart);
    std::size_t want = result.size < limit ? static_cast<std::size_t>(result.size) : limit;
    result.bytes.resize(want);
    std::size_t got = 0;
    while (got < want) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(want - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(h.get(), result.bytes.data() + got, chunk, &n, nullptr)) {
            result.status = FileRead::Status::Refused;
            result.error = "cannot read " + name + ": " + WinError(GetLastError());
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break; // shrunk since its size was taken
        got += n;
    }
    result.bytes.resize(got);
    result.status = FileRead::Status::Read;
    return result;
}

#else

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit)
{
    FileRead result;
    const std::string name = file.string();
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        // Nothing of that name can be there when a directory on its path is missing
        // or is a file.
        bool missing = err == ENOENT || err == ENOTDIR;
        result.status = missing ? FileRead::Status::Missing : FileRead::Status::Refused;
        result.error = "cannot open " + name + ": " + std::strerror(err);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = FileRead::Status::Refused;
        result.error = name + " is not a regular file";
        return result;
    }
    result.size = static_cast<std::uint64_t>(st.st_size);
    // The file may have grown since fstat: the limit holds all the same.
    std::size_t want = static_cast<std::uint64_t>(st.st_size) < limit ? static_cast<std::size_t>(st.st_size) : limit;
    result.bytes.resize(want);
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(fd, result.bytes.data() + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            result.status = FileRead::Status::Refused;
            result.error = "cannot read " + name + ": " + std::strerror(err);
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break; // shrunk since fstat
        got += static_cast<std::size_t>(n);
    }
    result.bytes.resize(got);
    ::close(fd);
    result.status = FileRead::Status::Read;
    return result;
}

#endif

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t limit, const std::string& what,
                                        std::string& error)
{
    // One byte beyond the limit tells a file that is too long.
    FileRead read = ReadRegularFile(file, limit + 1);
    if (read.status != FileRead::Status::Read) {
        error = "cannot read " + what + ": " + read.error;
        return std::nullopt;
    }
    if (read.bytes.size() > limit) {
        error = what + " " + file.string() + " is longer than " + std::to_string(limit >> 20) + " MB";
        return std::nullopt;
    }
    return std::string(read.bytes.begin(), read.bytes.end());
}

} // namespace kv
