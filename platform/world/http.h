#pragma once
// The world table's one way to the network: a JSON request to its server and
// the reply. The platform's HTTP library stays behind this file (libcurl on
// Linux, WinHTTP on Windows).

#include <chrono>
#include <string>

namespace kv {

struct HttpReply {
    int status = 0;    // the HTTP status; 0 when no reply came
    std::string body;  // at most MAX_REPLY_BYTES of it
    std::string error; // why no reply came, in a few plain words
};

// The most of a reply kept: the world table's replies are a few kilobytes.
constexpr std::size_t MAX_REPLY_BYTES = 1u << 20;

// POSTs `json` to `url` (http or https only, no redirects followed) and
// waits for the reply at most `timeout`. Runs on any thread; blocks it.
HttpReply PostJson(const std::string& url, const std::string& json, std::chrono::milliseconds timeout);

} // namespace kv
