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

namespace kv {

namespace fs = std::filesystem;

namespace {

fs::path Folder(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

} // namespace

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
    WinHandle dir(CreateFileW(Folder(target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION id{};
    if (!dir.ok() || !GetFileInformationByHandle(dir.get(), &id))
        return SharedFileLock(nullptr); // nothing there to lock by: nothing can be written either
    std::wstring name = L"Local\\kveltrim-table-" + std::to_wstring(id.dwVolumeSerialNumber) + L"-" +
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

std::optional<SharedFileLock> SharedFileLock::Take(const fs::path& file, int waitMs, std::string& error)
{
    // The lock is on the file's directory: the file itself is replaced by a
    // new one on every save, and a lock on the old one would go with it; a
    // lock file beside it would stay in the player's directory. A directory
    // that cannot be opened (no read permission) leaves the file itself,
    // which is then written in place and so keeps its lock.
    const fs::path target = LinkTarget(file);
    int fd = OpenFolder(target);
    if (fd < 0)
        fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SharedFileLock(-1); // nothing there to lock by: nothing can be written either
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return SharedFileLock(fd);
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system that cannot lock at all (NFS refuses an exclusive
            // lock on a descriptor opened for reading: EBADF; ENOLCK, ENOTSUP)
            // still takes the table, written whole as before locks: two games
            // saving at the same moment there may lose the merge, but never
            // every save.
            ::close(fd);
            return SharedFileLock(-1);
        }
        if (waited >= waitMs) {
            error = "another game kept " + target.string() + " locked for " + std::to_string(waitMs / 1000) + " s";
            ::close(fd);
            return std::nullopt;
        }
        const timespec tenMs{0, 10'000'000};
        ::nanosleep(&tenMs, nullptr);
    }
}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept : fd(other.fd)
{
    other.fd = -1;
}

SharedFileLock::~SharedFileLock()
{
    if (fd >= 0)
        ::close(fd); // closing the last descriptor releases the lock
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
