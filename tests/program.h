#pragma once
// The built program run as a player runs it, headless, in a directory of
// the test's own, its output and exit status kept.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "rig.h"

namespace kvtest {

struct Result {
    int status;
    std::string out; // standard output and error together
};

// Runs a shell command, its output and exit status kept (-1 when a signal
// ended it).
inline Result RunShell(const std::string& command)
{
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 256> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs the built program headless in `dir` with the given arguments, after
// the shell commands of `before` (a file-size limit, say).
inline Result RunProgram(const TempDir& dir, const std::string& args, const std::string& before = "")
{
    return RunShell("cd '" + dir.path.string() + "' && " + before + " '" KV_BINARY "' --headless " + args);
}

inline bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text)
{
    WriteBytes(file, {text.begin(), text.end()});
}

} // namespace kvtest
