#pragma once
// Writing a file as a whole: the bytes go to a new file of a unique name
// beside it, which is flushed to the disk and then renamed over the old one.
// A run killed at any moment, a full disk or a second run writing the same
// file at once leave either the old file or the new one, never a part.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The new file beside `file`, made before its bytes are known (a demo made
// as its run starts), so that a name that cannot be written is told then.
// It keeps the old file's permission bits (a new file gets the usual ones of
// the umask; on Windows, the folder's). A link at `file` is written through: the file it points to is
// replaced and the link stays. Removed again unless it replaced the old one.
class NewFileBeside {
public:
    // None, with the message naming the file, when `file` holds something
    // other than a regular file or no new file can be made beside it.
    static std::optional<NewFileBeside> Make(const std::filesystem::path& file, std::string& error);

    NewFileBeside(NewFileBeside&& other) noexcept;
    NewFileBeside& operator=(NewFileBeside&&) = delete;
    NewFileBeside(const NewFileBeside&) = delete;
    ~NewFileBeside();

    // Makes `bytes` the whole of the new file (again, if written before).
    std::optional<std::string> write(const std::vector<std::uint8_t>& bytes);
    // Flushes the new file and renames it over the old one.
    std::optional<std::string> replace();

private:
    NewFileBeside() = default;
#ifdef _WIN32
    void* handle = nullptr;       // the new file's HANDLE while it is open
    std::filesystem::path temp;   // the new file's name, until it is moved
#else
    int fd = -1;
    std::string temp;             // the new file's name, until it is renamed
#endif
    std::filesystem::path target; // the file it replaces
};

// The file a name stands for: a link is followed to the file it points to; a
// dangling link stands for itself (and is replaced by the file).
std::filesystem::path LinkTarget(const std::filesystem::path& file);

#ifndef _WIN32
// Makes `bytes` the whole of the open file `fd`: written from its start, the
// file cut after them. False with errno set on failure (ENOSPC when the disk
// took nothing more); the Windows twin is in winfile.h.
bool WriteWhole(int fd, const std::vector<std::uint8_t>& bytes);
#endif

// Removes the new files that runs killed while writing `file` left beside
// it (or beside the file a link at `file` points to), and returns how many.
// A leftover is one of ours by its name alone: the file's name and the
// unique part NewFileBeside gives it (on POSIX a dot and six letters or
// digits, on Windows a dot, a process number, a dash and a count); it is a
// regular file this player owns, and it was last written more than
// `staleSeconds` ago, longer than any write takes. Run it under the file's
// lock, so that no run beside this one is writing its own new file then.
int RemoveStaleNewFiles(const std::filesystem::path& file, int staleSeconds);

// Replaces `file` with `bytes` through a NewFileBeside. Refuses a name that
// holds something other than a regular file. On failure the old file is left
// as it was, no new file is left behind, and the message (naming the file) is
// returned.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file,
                                       const std::vector<std::uint8_t>& bytes);

} // namespace kv
