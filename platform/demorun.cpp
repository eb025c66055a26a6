#include "platform/demorun.h"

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

} // namespace kv
