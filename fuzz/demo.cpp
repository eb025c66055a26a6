// A demo file as --play and --timedemo read it: either a demo that is
// written back as text that reads as the same demo, or a refusal with a
// message.

#include "demo/demo.h"
#include "fuzz/entries.h"
#include "hiscore/highscore.h"

namespace kvfuzz {

Problem Demo(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto demo = kv::ParseDemo(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!demo)
        return error.empty() ? Problem("a refused demo without a message") : std::nullopt;
    const std::string text = kv::DemoText(*demo);
    auto again = kv::ParseDemo(text, error);
    if (!again)
        return "the demo written back is refused: " + error;
    if (kv::DemoText(*again) != text)
        return "the demo written back reads as another demo";
    // The table as the run found HI.TBL: at most the 70 bytes a run reads.
    if (demo->table && demo->table->size() > static_cast<std::size_t>(kv::HS_FILE_SIZE))
        return "a demo's table of " + std::to_string(demo->table->size()) + " bytes";
    return std::nullopt;
}

} // namespace kvfuzz
