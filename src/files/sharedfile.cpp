#include "files/sharedfile.h"

#ifdef _WIN32
#include "files/winfile.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#endif

#include "files/replacefile.h"

#include <algorithm>

namespace kv {

namespace fs = std::filesystem;

namespace {

fs::path Folder(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

} // namespace

namespace {

// The player owns `link` and the directory it lies in (never on Windows,
// where a link to nothing is not written through).
bool OwnLinkInOwnDirectory(const fs::path& link)
{
#ifdef _WIN32
    (void)link;
    return false;
#else
    struct stat own {}, dir {};
    return ::lstat(link.c_str(), &own) == 0 && ::stat(Folder(link).c_str(), &dir) == 0 &&
           own.st_uid == ::geteuid() && dir.st_uid == ::geteuid();
#endif
}

} // namespace

std::optional<std::string> LinkNotFollowed(const fs::path& file, std::initializer_list<std::uintmax_t> sizes)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec)))
        return std::nullopt;
    const std::string to = fs::read_symlink(file, ec).string();
    fs::file_status target = fs::status(file, ec);
    if (!fs::exists(target)) {
        if (OwnLinkInOwnDirectory(file))
            return std::nullopt;
        return file.string() + " is a symbolic link to " + to + ", which is missing, and not one of yours in a directory of yours";
    }
    if (fs::is_regular_file(target)) {
        std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && std::find(sizes.begin(), sizes.end(), size) != sizes.end())
            return std::nullopt;
        return file.string() + " is a symbolic link to " + to + ", a file of " + std::to_string(size) + " bytes";
    }
    return file.string() + " is a symbolic link to " + to + ", which is not a regular file";
}

#ifdef _WIN32

std::optional<SharedFileLock> SharedFileLock::Take(const fs::path& file, int waitMs, std::string& error)
{
    // The lock is a mutex named for the file's folder. LockFileEx locks bytes
    // of a file, not a folder, and the table itself is replaced by a new file
    // on every save, which a lock on the old one would not follow. The name
    // comes from the folder's identity on its volume, so every spelling of
    // the folder (its case, a relative path, a link) finds the same mutex;
    // the system lets go of it when a run dies holding it.
    const fs::path target = LinkTarget(file);
    // A file that other hard links share, each perhaps in a folder of its
    // own, is named by its own identity, which every link has; it is written
    // in place, so that identity stays.
    BY_HANDLE_FILE_INFORMATION id{};
    {
        WinHandle own(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
        if (!own.ok() || !GetFileInformationByHandle(own.get(), &id) || id.nNumberOfLinks < 2)
            id = {};
    }
    const bool byFile = id.nNumberOfLinks > 1;
    WinHandle dir(CreateFileW(Folder(target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!byFile && (!dir.ok() || !GetFileInformationByHandle(dir.get(), &id)))
        return SharedFileLock(nullptr); // nothing there to lock by: nothing can be written either
    std::wstring name = std::wstring(byFile ? L"Local\\kveltrim-file-" : L"Local\\kveltrim-table-") +
                        std::to_wstring(id.dwVolumeSerialNumber) + L"-" +
                        std::to_wstring((std::uint64_t{id.nFileIndexHigh} << 32) | id.nFileIndexLow);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        error = "cannot lock " + target.string() + ": " + WinError(GetLastError());
        return std::nullopt;
    }
    // WAIT_ABANDONED: the run that held it died; the table is whole all the same.
    DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(waitMs));
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return SharedFileLock(mutex);
    error = waited == WAIT_TIMEOUT
                ? "another game kept " + target.string() + " locked for " + std::to_string(waitMs / 1000) + " s"
                : "cannot lock " + target.string() + ": " + WinError(GetLastError());
    CloseHandle(mutex);
    return std::nullopt;
}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept : mutex(other.mutex)
{
    other.mutex = nullptr;
}

SharedFileLock::~SharedFileLock()
{
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

bool ReadOnlyFile(const fs::path& file)
{
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false; // nothing there yet: a new file is made
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return true;
    // Its permissions may still refuse this player: opening it for writing
    // tells (and changes nothing).
    WinHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !h.ok() && GetLastError() == ERROR_ACCESS_DENIED;
}

std::optional<std::string> WriteSharedFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    const fs::path target = LinkTarget(file);
    const std::string name = target.string();
    auto openInPlace = [&] {
        return CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    std::optional<WinHandle> inPlace;
    {
        // A file that other hard links share is written in place, so each of
        // them sees the new bytes.
        WinHandle h(openInPlace());
        BY_HANDLE_FILE_INFORMATION info{};
        if (h.ok() && GetFileInformationByHandle(h.get(), &info) && info.nNumberOfLinks > 1)
            inPlace.emplace(openInPlace());
    }
    if (!inPlace) {
        std::string error;
        if (std::optional<NewFileBeside> made = NewFileBeside::Make(file, error)) {
            if (auto failed = made->write(bytes))
                return failed;
            return made->replace();
        }
        // No new file can be made in its folder: in place, when it is there.
        inPlace.emplace(openInPlace());
        if (!inPlace->ok())
            return error;
    }
    if (!inPlace->ok())
        return "cannot open " + name + ": " + WinError(GetLastError());
    if (!WriteWhole(inPlace->get(), bytes) || !FlushFileBuffers(inPlace->get()) || !inPlace->close())
        return "cannot write " + name + " in place: " + WinError(GetLastError());
    return std::nullopt;
}

#else

namespace {

// The folder a lock is taken on; -1 when this player may not read it.
int OpenFolder(const fs::path& target)
{
    return ::open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

namespace {

enum class Locked { Yes, Busy, Cannot };

// An exclusive lock on `fd`, tried for at most `waitMs` milliseconds.
Locked LockWithin(int fd, int waitMs)
{
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Locked::Yes;
        // A file system that cannot lock at all: NFS refuses an exclusive
        // lock on a descriptor opened for reading (EBADF); ENOLCK, ENOTSUP.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Locked::Cannot;
        if (waited >= waitMs)
            return Locked::Busy;
        const timespec tenMs{0, 10'000'000};
        ::nanosleep(&tenMs, nullptr);
    }
}

} // namespace

std::optional<SharedFileLock> SharedFileLock::Take(const fs::path& file, int waitMs, std::string& error)
{
    // The lock is on the file's directory: the file itself is replaced by a
    // new one on every save, and a lock on the old one would go with it; a
    // lock file beside it would stay in the player's directory. A directory
    // that cannot be opened (no read permission) leaves the file itself,
    // which is then written in place and so keeps its lock. A file that
    // other hard links share is written in place too, and locked as well:
    // its links may lie in other directories, each with a lock of its own.
    const fs::path target = LinkTarget(file);
    auto busy = [&] {
        error = "another game kept " + target.string() + " locked for " + std::to_string(waitMs / 1000) + " s";
        return std::nullopt;
    };
    int folder = OpenFolder(target);
    int own = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    bool linked = own >= 0 && ::fstat(own, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
    if (folder >= 0 && !linked && own >= 0) {
        ::close(own);
        own = -1;
    }
    if (folder < 0 && own < 0)
        return SharedFileLock(-1, -1); // nothing there to lock by: nothing can be written either
    // The directory first, then the file: every run takes them in that
    // order, so two runs never wait on each other.
    for (int* fd : {&folder, &own}) {
        if (*fd < 0)
            continue;
        Locked locked = LockWithin(*fd, waitMs);
        if (locked == Locked::Yes)
            continue;
        // A file system that cannot lock still takes the table, written
        // whole as before locks: two games saving at the same moment there
        // may lose the merge, but never every save.
        ::close(*fd);
        *fd = -1;
        if (locked == Locked::Busy) {
            for (int other : {folder, own})
                if (other >= 0)
                    ::close(other);
            return busy();
        }
    }
    return SharedFileLock(folder, own);
}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept : folder(other.folder), file(other.file)
{
    other.folder = other.file = -1;
}

SharedFileLock::~SharedFileLock()
{
    // Closing the last descriptor releases the lock; the file's first.
    for (int fd : {file, folder})
        if (fd >= 0)
            ::close(fd);
}

bool ReadOnlyFile(const fs::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false; // nothing there yet: a new file is made
    // The system's answer knows every group of the player; root passes it
    // always, so for root a table without any write bit is read-only too.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return true;
    return ::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> WriteSharedFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    const fs::path target = LinkTarget(file);
    struct stat st {};
    bool there = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool newFileImpossible = ::faccessat(AT_FDCWD, Folder(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0;
    // A table another player owns (a shared one, writable by a group) keeps
    // its owner and group, which a new file in its place would not.
    bool othersFile = there && st.st_uid != ::geteuid();
    // A folder this player may not read holds the lock on the file itself
    // (see Take), which a new file renamed over it would not keep.
    int folder = OpenFolder(target);
    bool lockOnFile = folder < 0;
    if (folder >= 0)
        ::close(folder);
    if (!there || (!newFileImpossible && !lockOnFile && st.st_nlink == 1 && !othersFile))
        return ReplaceFile(file, bytes);

    const std::string name = target.string();
    int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + name + ": " + std::strerror(errno);
    std::optional<std::string> error;
    if (!WriteWhole(fd, bytes) || ::fsync(fd) != 0)
        error = "cannot write " + name + " in place: " + std::strerror(errno);
    if (::close(fd) != 0 && !error)
        error = "cannot write " + name + " in place: " + std::strerror(errno);
    return error;
}

#endif

} // namespace kv
