#include "platform/demorun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "hiscore/highscore.h"

namespace kv {

Demo DemoHeader(const std::vector<std::string>& args, std::uint64_t seed, const std::filesystem::path& table)
{
    Demo demo;
    demo.args = args;
    demo.seed = seed;
    std::ifstream in(table, std::ios::binary);
    if (in) {
        // The game reads no more of the file than its ten records.
        std::vector<char> bytes(HS_FILE_SIZE);
        in.read(bytes.data(), HS_FILE_SIZE);
        demo.table.emplace(bytes.begin(), bytes.begin() + in.gcount());
    }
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
