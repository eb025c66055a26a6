#include "platform/demorun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <process.h>
#endif

#include "files/regularfile.h"
#include "hiscore/highscore.h"

namespace kv {

Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table)
{
    Demo demo;
    demo.args = args;
    demo.seed = seed;
    // The game reads no more of the file than its ten records, and never
    // waits on what is not a regular file.
    FileRead read = ReadRegularFile(table, HS_FILE_SIZE);
    // A file read as empty still gives a table, one without bytes; with any other status the table
    // stays unset.
    if (read.status == FileRead::Status::Read)
        demo.table.emplace(read.bytes.begin(), read.bytes.end());
    return demo;
}

bool ReplayTable::MakeFreshDir()
{
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        fault = ec.message();
        return false;
    }
#ifdef _WIN32
    // create_directory makes a name only where none is: the first free one of
    // this process's is taken (the folder is the player's own already).
    for (unsigned n = 0; n < 100; ++n) {
        std::filesystem::path name = temp / ("kveltrim-replay-" + std::to_string(_getpid()) + "-" + std::to_string(n));
        if (std::filesystem::create_directory(name, ec)) {
            dir = name;
            return true;
        }
        if (ec)
            break;
    }
    fault = ec ? ec.message() : "no free name";
    return false;
#else
    // mkdtemp makes the directory with a fresh name, readable only by us.
    std::string pattern = (temp / "kveltrim-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        fault = std::strerror(errno);
        return false;
    }
    dir = pattern;
    return true;
#endif
}

ReplayTable::ReplayTable(const Demo& demo)
{
    if (!MakeFreshDir()) {
        fault = "cannot make a directory for the demo's high-score table: " + fault;
        return;
    }
    if (!demo.table)
        return;
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(demo.table->data()), static_cast<std::streamsize>(demo.table->size()));
    out.close();
    if (!out)
        fault = "cannot write the demo's high-score table to " + file().string();
}

ReplayTable::~ReplayTable()
{
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ec);
}

bool ReplayTable::ok(std::string& error) const
{
    error = fault;
    return fault.empty();
}

} // namespace kv
