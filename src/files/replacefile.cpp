/*
 * Replaces a file by writing the new bytes to a fresh file beside it and then moving that file
 * over the old name, so the old bytes stay whole until the move. NewFileBeside carries this in a
 * fixed order: Make creates the new file, write fills it, replace flushes, closes and moves it.
 * Its non-empty temp path marks a file still to be deleted, so a failed step leaves the clean-up
 * to the destructor. Files left by a run that never reached its destructor are found by their
 * suffix and deleted by RemoveStaleNewFiles. Windows and POSIX have separate versions of the
 * steps.
 */
#include "files/replacefile.h"

#ifdef _WIN32
#include "files/winfile.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif
#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

// Moving a file over a symbolic link would replace the link itself, so the path behind it is used
// instead. A link that cannot be resolved, such as one whose target is gone, comes back unchanged,
// as does a plain path.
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

namespace {

// The unique part NewFileBeside::Make puts after the file's name.
bool NewFileSuffix(const std::string& suffix)
{
#ifdef _WIN32
    // The empty check matters because all_of is true for an empty range, which would let ".-"
    // through.
    auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // For ".4321-0" the dash is at index 5, so "4321" and "0" are the two parts tested. This must
    // stay in step with the name built in Make.
    std::size_t dash = suffix.find('-');
    return suffix.size() > 1 && suffix[0] == '.' && dash != std::string::npos && digits(suffix.substr(1, dash - 1)) &&
           digits(suffix.substr(dash + 1));
#else
    // Matches a dot and the six characters mkostemp fills in, as in ".aB3xYz", seven in all.
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    return suffix.size() == 7 && suffix[0] == '.' && std::all_of(suffix.begin() + 1, suffix.end(), alnum);
#endif
}

bool OwnedByThisPlayer(const fs::path& file)
{
#ifdef _WIN32
    (void)file;
    return true; // %APPDATA% is the player's own
#else
    // lstat looks at the entry itself, so a link is judged by its own owner and not by that of its
    // target. A failed lstat counts as not owned.
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && st.st_uid == ::geteuid();
#endif
}

} // namespace

int RemoveStaleNewFiles(const fs::path& file, int staleSeconds)
{
    // Make puts its new files beside the link's target, so the search has to look in that folder
    // too.
    const fs::path target = LinkTarget(file);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened or read further ends the loop through ec, and the count so
    // far is returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // The entry must be longer than the name, which keeps the target itself out of the
        // deletion.
        if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0 ||
            !NewFileSuffix(entry.substr(name.size())))
            continue;
        std::error_code statError;
        // is_regular_file follows links, so links need their own test.
        if (!it->is_regular_file(statError) || it->is_symlink(statError) || !OwnedByThisPlayer(it->path()))
            continue;
        fs::file_time_type written = it->last_write_time(statError);
        // A recent file may belong to another run that is still writing it. With staleSeconds at
        // 60, one 59 seconds old stays and one 60 seconds old goes; a time in the future gives a
        // negative age and stays too.
        if (statError || now - written < std::chrono::seconds(staleSeconds))
            continue;
        if (fs::remove(it->path(), statError))
            ++removed;
    }
    return removed;
}

// Returns none on success, otherwise the error text. On an early return `made` goes out of scope
// and deletes the unfinished file.
std::optional<std::string> ReplaceFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::string error;
    std::optional<NewFileBeside> made = NewFileBeside::Make(file, error);
    if (!made)
        return error;
    if (auto failed = made->write(bytes))
        return failed;
    return made->replace();
}

#ifdef _WIN32

namespace {

// Moves the new file over the old one. Another program holding the old
// file open without sharing it for deletion (a virus scanner, an editor)
// refuses the move for a moment: it is tried again for about a second
// before it counts as failed.
bool MoveOver(const fs::path& from, const fs::path& to)
{
    for (int tries = 0;; ++tries) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD err = GetLastError();
        // Up to 51 attempts with 50 sleeps of 20 ms between them make the second of waiting. Other
        // errors give up at once.
        if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || tries == 50)
            return false;
        Sleep(20);
    }
}

} // namespace

std::optional<NewFileBeside> NewFileBeside::Make(const fs::path& file, std::string& error)
{
    NewFileBeside made;
    made.target = LinkTarget(file);
    const std::string name = made.target.string();
    if (std::optional<std::string> device = ReservedDeviceName(made.target)) {
        error = ReservedNameMessage(*device);
        return std::nullopt;
    }
    DWORD attributes = GetFileAttributesW(made.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = name + " is not a regular file";
        return std::nullopt;
    }
    // A file the player marked read-only (attrib +r, or Explorer's
    // Properties) keeps its bytes: the move would replace it all the same.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = name + " is read-only, so it is left as it is";
        return std::nullopt;
    }
    // CREATE_NEW never opens what is already there: a name taken (by another
    // run's new file) moves on to the next.
    const std::wstring run = L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned n = 0; n < 100; ++n) {
        made.temp = made.target.native() + run + std::to_wstring(n);
        // Share mode 0 keeps others from opening the new file until its handle is closed.
        HANDLE h = CreateFileW(made.temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            made.handle = h;
            return made;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    error = "cannot create a new file beside " + name + ": " + WinError(GetLastError());
    // The last name tried was not created here, so it is cleared before the destructor could
    // delete another run's file.
    made.temp.clear();
    return std::nullopt;
}

// The source gives up both handle and path; otherwise its destructor would delete the file the new
// owner is still using.
NewFileBeside::NewFileBeside(NewFileBeside&& other) noexcept
    : handle(other.handle), temp(std::move(other.temp)), target(std::move(other.target))
{
    other.handle = nullptr;
    other.temp.clear();
}

NewFileBeside::~NewFileBeside()
{
    if (handle)
        CloseHandle(handle);
    if (!temp.empty())
        DeleteFileW(temp.c_str());
}

std::optional<std::string> NewFileBeside::write(const std::vector<std::uint8_t>& bytes)
{
    if (!WriteWhole(handle, bytes))
        return "cannot write " + temp.string() + ": " + WinError(GetLastError());
    return std::nullopt;
}

std::optional<std::string> NewFileBeside::replace()
{
    // The handle leaves the member first, so the destructor cannot close it a second time. It must
    // be closed before the move, since it was opened without sharing.
    WinHandle closing(handle);
    handle = nullptr;
    if (!FlushFileBuffers(closing.get()) || !closing.close())
        return "cannot write " + temp.string() + ": " + WinError(GetLastError());
    if (!MoveOver(temp, target)) {
        DWORD err = GetLastError();
        return "cannot replace " + target.string() + ": " +
               (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION
                    ? "another program holds it open (" + WinError(err) + ")"
                    : WinError(err));
    }
    temp.clear();
    return std::nullopt;
}

#else

namespace {

std::string Why(const std::string& what)
{
    return what + ": " + std::strerror(errno);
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

std::optional<NewFileBeside> NewFileBeside::Make(const fs::path& file, std::string& error)
{
    NewFileBeside made;
    made.target = LinkTarget(file);
    const std::string name = made.target.string();

    // An existing file passes its permission bits on to the replacement.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(name.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            error = name + " is not a regular file";
            return std::nullopt;
        }
        mode = old.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // mkostemp creates the name with O_EXCL: it never opens what is already
    // there, a link included.
    made.temp = name + ".XXXXXX";
    // Writes the chosen name into temp in place of the X's. The file starts as 0600, hence the
    // fchmod below.
    made.fd = ::mkostemp(made.temp.data(), O_CLOEXEC);
    if (made.fd < 0) {
        error = Why("cannot create a new file beside " + name);
        made.temp.clear();
        return std::nullopt;
    }
    if (::fchmod(made.fd, mode) != 0) {
        error = Why("cannot write " + made.temp);
        return std::nullopt;
    }
    return made;
}

NewFileBeside::NewFileBeside(NewFileBeside&& other) noexcept
    : fd(other.fd), temp(std::move(other.temp)), target(std::move(other.target))
{
    other.fd = -1;
    other.temp.clear();
}

NewFileBeside::~NewFileBeside()
{
    if (fd >= 0)
        ::close(fd);
    if (!temp.empty())
        ::unlink(temp.c_str());
}

// Writes from offset 0 whatever the descriptor's position, carrying on after short writes and
// interruptions, then cuts off any older bytes beyond the new end.
bool WriteWhole(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

std::optional<std::string> NewFileBeside::write(const std::vector<std::uint8_t>& bytes)
{
    if (!WriteWhole(fd, bytes))
        return Why("cannot write " + temp);
    return std::nullopt;
}

std::optional<std::string> NewFileBeside::replace()
{
    int closing = fd;
    fd = -1;
    // The bytes must reach the disk before the rename, or a power cut could leave the target's
    // name on an incomplete file.
    if (::fsync(closing) != 0) {
        // The message is built before close, which may change errno.
        std::string error = Why("cannot write " + temp);
        ::close(closing);
        return error;
    }
    if (::close(closing) != 0)
        return Why("cannot write " + temp);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return Why("cannot rename " + temp + " to " + target.string());
    // The new file now bears the target's name, so the destructor has nothing left to unlink.
    temp.clear();
    SyncDirectory(target.parent_path());
    return std::nullopt;
}

#endif

} // namespace kv
