#include "platform/demorun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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
    if (read.status == FileRead::Status::Read)
        demo.table.emplace(read.bytes.begin(), read.bytes.end());
    return demo;
}

ReplayTable::ReplayTable(const Demo& demo)
{
    // mkdtemp makes the directory with a fresh name, readable only by us.
    std::string pattern = (std::filesystem::temp_directory_path() / "kveltrim-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        fault = "cannot make a directory for the demo's high-score table: " + std::string(std::strerror(errno));
        return;
    }
    dir = pattern;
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
