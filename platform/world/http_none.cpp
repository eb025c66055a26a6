#include "platform/world/http.h"

namespace kv {

// The Windows build has no HTTP library of its own to reach a world table.
HttpReply PostJson(const std::string&, const std::string&, std::chrono::milliseconds)
{
    HttpReply reply;
    reply.error = "the Windows build has no world table";
    return reply;
}

} // namespace kv
