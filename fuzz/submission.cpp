// A score sent to the world table's server: the JSON and the demo inside it,
// read as the server reads them. Either a refusal with its status and a
// sentence that holds no byte of the request raw, or a submission whose
// initials are the game's own and whose demo is the text sent, extending
// itself.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/entries.h"
#include "game/datafiles.h"
#include "server/submission.h"
#include "server/verify.h"

namespace kvfuzz {

namespace {

const std::vector<std::string>& KnownFields()
{
    static const std::vector<std::string> fields = [] {
        kv::DataFiles files;
        if (kv::LoadDataFiles({KV_DATA_DIR}, files))
            std::abort(); // the build's own data files are missing
        return kvserver::BuildFields(files);
    }();
    return fields;
}

} // namespace

Problem Submission(const std::uint8_t* data, std::size_t size)
{
    std::string body(reinterpret_cast<const char*>(data), size);
    auto read = kvserver::ReadSubmission(body, KnownFields());
    if (auto* refused = std::get_if<kvserver::Refusal>(&read)) {
        if (refused->status != 400 && refused->status != 422)
            return "a refusal with status " + std::to_string(refused->status);
        if (refused->error.empty())
            return "a refusal without a sentence";
        if (std::any_of(refused->error.begin(), refused->error.end(), [](char c) { return c < ' ' || c > '~'; }))
            return "a refusal that echoes raw bytes: " + kvserver::Clean(refused->error, 200);
        return std::nullopt;
    }
    const kvserver::Submission& s = std::get<kvserver::Submission>(read);
    if (s.initials.size() != 3 || body.find("\"demo\"") == std::string::npos)
        return "a submission with initials " + kvserver::Clean(s.initials);
    if (!s.demo.end)
        return "a submission whose demo has no end check";
    if (!kvserver::Extends(s.demo, s.demo))
        return "a demo that does not extend itself";
    return std::nullopt;
}

} // namespace kvfuzz
