/*
 * Sends one JSON POST on a libcurl handle made for that call, and blocks until the transfer ends
 * or fails. libcurl passes the reply in pieces to Keep, which gathers them in the reply's body. A
 * failed transfer leaves status 0 and a reason in the error; an HTTP status such as 404 is still a
 * reply, its body kept.
 */
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "platform/world/http.h"

namespace kv {

namespace {

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* to)
{
    std::string& body = *static_cast<std::string*>(to);
    std::size_t bytes = size * count;
    // Checked before appending, so the body never passes the limit of 1,048,576 bytes: with
    // 1,048,000 held, a piece of 1,000 is refused whole.
    if (body.size() + bytes > MAX_REPLY_BYTES)
        return 0; // not the world table's reply: the transfer fails
    body.append(data, bytes);
    return bytes;
}

} // namespace

HttpReply PostJson(const std::string& url, const std::string& json, std::chrono::milliseconds timeout)
{
    // libcurl's own set-up is not thread-safe: done once, by the first caller.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpReply reply;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        reply.error = "libcurl could not start";
        return reply;
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
    char why[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // timeouts without signals, on any thread
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // libcurl keeps this pointer without copying, so the text must live until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, json.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, why);
    CURLcode done = curl_easy_perform(c);
    if (done != CURLE_OK) {
        // Not every failure fills the buffer; the code's general text stands in then.
        reply.error = why[0] ? why : curl_easy_strerror(done);
        reply.body.clear();
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    return reply;
}

} // namespace kv
