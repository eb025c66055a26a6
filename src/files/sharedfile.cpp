#include "files/sharedfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/replacefile.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// The file a name stands for: a link is followed, as ReplaceFile does.
fs::path Target(const fs::path& file)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path resolved = fs::canonical(file, ec);
        if (!ec)
            return resolved;
    }
    return file;
}

std::string Directory(const fs::path& target)
{
    return target.parent_path().empty() ? std::string(".") : target.parent_path().string();
}

} // namespace

std::optional<SharedFileLock> SharedFileLock::Take(const fs::path& file, int waitMs, std::string& error)
{
    // The lock is on the file's directory: the file itself is replaced by a
    // new one on every save, and a lock on the old one would go with it; a
    // lock file beside it would stay in the player's directory. A directory
    // that cannot be opened (no read permission) leaves the file itself,
    // which is then written in place and so keeps its lock.
    const fs::path target = Target(file);
    int fd = ::open(Directory(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SharedFileLock(-1); // nothing there to lock by: nothing can be written either
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return SharedFileLock(fd);
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) {
            error = errno == EWOULDBLOCK ? "another game kept " + target.string() + " locked for " +
                                               std::to_string(waitMs / 1000) + " s"
                                         : "cannot lock " + target.string() + ": " + std::strerror(errno);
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
    // The bits of the class this player falls in: a read-only table stays
    // read-only when root plays, too.
    mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : st.st_gid == ::getegid() ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) == 0 || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

std::optional<std::string> WriteSharedFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    const fs::path target = Target(file);
    struct stat st {};
    bool there = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool newFileImpossible = ::faccessat(AT_FDCWD, Directory(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0;
    if (!there || (!newFileImpossible && st.st_nlink == 1))
        return ReplaceFile(file, bytes);

    const std::string name = target.string();
    int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + name + ": " + std::strerror(errno);
    std::size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    std::optional<std::string> error;
    if (done < bytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        error = "cannot write " + name + " in place: " + std::strerror(errno != 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && !error)
        error = "cannot write " + name + " in place: " + std::strerror(errno);
    return error;
}

} // namespace kv
