#include "files/replacefile.h"

#ifdef _WIN32
#include <algorithm>
#include <string>

#include "files/winfile.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

namespace {

// A link at `file` stands for the file it points to; a dangling link is
// replaced by the file itself.
fs::path LinkTarget(const fs::path& file)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path resolved = fs::canonical(file, ec);
        if (!ec)
            return resolved;
    }
    return file;
}

} // namespace

#ifdef _WIN32

namespace {

bool WriteAll(HANDLE h, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

// Moves the new file over the old one. Another program holding the old
// file open without sharing it for deletion (a virus scanner, an editor, a
// second run replacing it at the same moment) refuses the move for a
// moment: it is tried again for about a second before it counts as failed.
bool MoveOver(const std::wstring& from, const std::wstring& to)
{
    for (int tries = 0;; ++tries) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD err = GetLastError();
        if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || tries == 50)
            return false;
        Sleep(20);
    }
}

} // namespace

std::optional<std::string> ReplaceFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    fs::path target = LinkTarget(file);
    const std::string name = target.string();
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return name + " is not a regular file";

    // CREATE_NEW never opens what is already there: a name taken (by another
    // run's new file) moves on to the next.
    std::wstring temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (unsigned n = 0; created == INVALID_HANDLE_VALUE && n < 100; ++n) {
        temp = target.native() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
        created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    WinHandle h(created);
    if (!h.ok())
        return "cannot create a new file beside " + name + ": " + WinError(GetLastError());
    const std::string tempName = fs::path(temp).string();
    std::optional<std::string> error;
    if (!WriteAll(h.get(), bytes) || !FlushFileBuffers(h.get()))
        error = "cannot write " + tempName + ": " + WinError(GetLastError());
    if (!h.close() && !error)
        error = "cannot write " + tempName + ": " + WinError(GetLastError());
    if (!error && !MoveOver(temp, target.native()))
        error = "cannot rename " + tempName + " to " + name + ": " + WinError(GetLastError());
    if (error) {
        DeleteFileW(temp.c_str());
        return error;
    }
    return std::nullopt;
}

#else

namespace {

std::string Why(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the directory entry of a rename to the disk. The new file is in
// place already; this only makes it survive a power cut, so a failure here
// is not a failed write.
void SyncDirectory(const fs::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReplaceFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    fs::path target = LinkTarget(file);
    const std::string name = target.string();

    struct stat old {};
    mode_t mode = 0;
    if (::stat(name.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return name + " is not a regular file";
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // mkostemp creates the name with O_EXCL: it never opens what is already
    // there, a link included.
    std::string temp = name + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Why("cannot create a new file beside " + name);
    std::optional<std::string> error;
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = Why("cannot write " + temp);
    if (::close(fd) != 0 && !error)
        error = Why("cannot write " + temp);
    if (!error && ::rename(temp.c_str(), name.c_str()) != 0)
        error = Why("cannot rename " + temp + " to " + name);
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    SyncDirectory(target.parent_path());
    return std::nullopt;
}

#endif

} // namespace kv
