#include "files/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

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
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path resolved = fs::canonical(file, ec);
        if (!ec)
            target = resolved; // a dangling link is replaced by the file itself
    }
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

} // namespace kv
