#pragma once
// A file that several runs of the game share and change (HI.TBL in one
// directory, two windows open on it): each change is made under one
// exclusive lock, so a run reads what the one before it wrote and adds to
// it instead of writing its own old copy over it. The operating system's
// side of it (the lock, the permission test, the write in place) lives here
// alone.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Held while a shared file is read and written back; released with the
// object, and by the system if the run dies holding it. A file that other
// hard links share (HI.TBL linked into several directories) is locked by
// the file itself too, which every link reaches.
class SharedFileLock {
public:
    // Takes the lock for `file`, trying for at most `waitMs` milliseconds;
    // none, with `error` saying why, when another run holds it all that time.
    static std::optional<SharedFileLock> Take(const std::filesystem::path& file, int waitMs, std::string& error);

    SharedFileLock(SharedFileLock&& other) noexcept;
    SharedFileLock& operator=(SharedFileLock&&) = delete;
    SharedFileLock(const SharedFileLock&) = delete;
    ~SharedFileLock();

private:
#ifdef _WIN32
    explicit SharedFileLock(void* mutex_) : mutex(mutex_) {}
    void* mutex = nullptr; // the folder's mutex HANDLE, held; none: nothing to lock by
#else
    SharedFileLock(int folder_, int file_) : folder(folder_), file(file_) {}
    int folder = -1; // -1: nothing to lock by, or a file system that cannot lock (see Take)
    int file = -1;   // the file itself, locked as well when other hard links share it
#endif
};

// The file is there but this player may not write it (its permission bits
// say so, whoever runs the game, or the system refuses): it is never
// replaced.
bool ReadOnlyFile(const std::filesystem::path& file);

// A shared file that is a symbolic link is written through it only to what
// it is meant to hold, never over another file it was pointed at: when
// `file` is a link to anything but a regular file of one of `sizes` bytes,
// or to nothing where the player did not make it in a directory of their
// own (such a link is replaced by the file in its place), what is wrong,
// naming the link and what it points to; none for any other name.
std::optional<std::string> LinkNotFollowed(const std::filesystem::path& file, std::initializer_list<std::uintmax_t> sizes);

// Writes the whole of `file`. Through a new file renamed over the old one
// where it can (see ReplaceFile), which a kill never leaves in part; in place
// (written whole over the old bytes and flushed) when no new file can be
// made in its directory, or (on POSIX) when this player may not read the
// directory, as the lock is then on the file itself; when other hard links
// share the file, so that each of them sees the new bytes, or when another
// player owns it (a table shared through a group), so that it keeps its
// owner and group. The message naming the file on failure.
std::optional<std::string> WriteSharedFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

} // namespace kv
