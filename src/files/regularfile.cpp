#include "files/regularfile.h"

#include <algorithm>

#ifdef _WIN32
#include "files/winfile.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kv {

namespace {

#ifdef _WIN32

// A regular file open for reading, closed by its owner; on a fault, `result`
// says what is wrong.
class RegularFile {
public:
    RegularFile(const std::filesystem::path& file, FileRead& result)
        : name(file.string()),
          // Shared for writing and deleting too, so another run can replace the
          // file meanwhile. Opening a pipe never waits for its other end, and a
          // folder cannot be opened this way.
          h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (!h.ok()) {
            DWORD err = GetLastError();
            DWORD attributes = GetFileAttributesW(file.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                result.status = FileRead::Status::Refused;
                result.error = name + " is not a regular file";
                return;
            }
            bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
            result.status = missing ? FileRead::Status::Missing : FileRead::Status::Refused;
            result.error = "cannot open " + name + ": " + WinError(err);
            return;
        }
        // A pipe, the console or a device (NUL, COM1) is not a file on a disk.
        LARGE_INTEGER size{};
        if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileSizeEx(h.get(), &size)) {
            result.status = FileRead::Status::Refused;
            result.error = name + " is not a regular file";
            return;
        }
        result.size = static_cast<std::uint64_t>(size.QuadPart);
        opened = true;
    }
    bool ok() const { return opened; }

    // Up to `want` bytes into `into`: how many (0 at the end), or none with
    // `result` saying why.
    std::optional<std::size_t> read(std::uint8_t* into, std::size_t want, FileRead& result)
    {
        DWORD n = 0;
        if (!ReadFile(h.get(), into, static_cast<DWORD>(std::min<std::size_t>(want, 1u << 30)), &n, nullptr)) {
            result.status = FileRead::Status::Refused;
            result.error = "cannot read " + name + ": " + WinError(GetLastError());
            return std::nullopt;
        }
        return n;
    }

private:
    std::string name;
    WinHandle h;
    bool opened = false;
};

#else

class RegularFile {
public:
    RegularFile(const std::filesystem::path& file, FileRead& result) : name(file.string())
    {
        // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            int err = errno;
            // Nothing of that name can be there when a directory on its path is missing
            // or is a file.
            bool missing = err == ENOENT || err == ENOTDIR;
            result.status = missing ? FileRead::Status::Missing : FileRead::Status::Refused;
            result.error = "cannot open " + name + ": " + std::strerror(err);
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            result.status = FileRead::Status::Refused;
            result.error = name + " is not a regular file";
            return;
        }
        result.size = static_cast<std::uint64_t>(st.st_size);
        opened = true;
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return opened; }

    std::optional<std::size_t> read(std::uint8_t* into, std::size_t want, FileRead& result)
    {
        for (;;) {
            ssize_t n = ::read(fd, into, want);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR) {
                result.status = FileRead::Status::Refused;
                result.error = "cannot read " + name + ": " + std::strerror(errno);
                return std::nullopt;
            }
        }
    }

private:
    std::string name;
    int fd = -1;
    bool opened = false;
};

#endif

// The bytes a piece of a file read in pieces holds at most.
constexpr std::size_t PIECE_BYTES = 64u << 10;

std::string TooLong(const std::filesystem::path& file, std::size_t limit, const std::string& what)
{
    return what + " " + file.string() + " is longer than " + std::to_string(limit >> 20) + " MB";
}

} // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit)
{
    FileRead result;
    RegularFile source(file, result);
    if (!source.ok())
        return result;
    // The file may have grown since its size was taken: the limit holds all the same.
    std::size_t want = result.size < limit ? static_cast<std::size_t>(result.size) : limit;
    result.bytes.resize(want);
    std::size_t got = 0;
    while (got < want) {
        std::optional<std::size_t> n = source.read(result.bytes.data() + got, want - got, result);
        if (!n) {
            result.bytes.clear();
            return result;
        }
        if (*n == 0)
            break; // shrunk since its size was taken
        got += *n;
    }
    result.bytes.resize(got);
    result.status = FileRead::Status::Read;
    return result;
}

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
        error = TooLong(file, limit, what);
        return std::nullopt;
    }
    return std::string(read.bytes.begin(), read.bytes.end());
}

bool ReadTextFileInPieces(const std::filesystem::path& file, std::size_t limit, const std::string& what,
                          std::string& error, const std::function<void(std::string_view piece)>& take)
{
    FileRead result;
    RegularFile source(file, result);
    std::vector<std::uint8_t> piece(PIECE_BYTES);
    // One byte beyond the limit tells a file that is too long, however much
    // it grows while it is read.
    std::size_t got = 0;
    while (source.ok() && got <= limit) {
        std::optional<std::size_t> n = source.read(piece.data(), std::min(piece.size(), limit + 1 - got), result);
        if (!n || *n == 0) {
            if (n)
                result.status = FileRead::Status::Read;
            break;
        }
        got += *n;
        take(std::string_view(reinterpret_cast<const char*>(piece.data()), *n));
    }
    if (got > limit) {
        error = TooLong(file, limit, what);
        return false;
    }
    if (result.status != FileRead::Status::Read) {
        error = "cannot read " + what + ": " + result.error;
        return false;
    }
    return true;
}

} // namespace kv
