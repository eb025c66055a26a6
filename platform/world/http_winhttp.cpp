#include <windows.h>
#include <winhttp.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/world/http.h"

namespace kv {

namespace {

// WinHTTP's failures in a few plain words; any other is named by its number.
struct Failure {
    DWORD code;
    const char* words;
};
constexpr std::array FAILURES = {
    Failure{ERROR_WINHTTP_TIMEOUT, "timed out"},
    Failure{WSAETIMEDOUT, "timed out"}, // Wine's word for the same
    Failure{ERROR_WINHTTP_NAME_NOT_RESOLVED, "could not resolve the host name"},
    Failure{ERROR_WINHTTP_CANNOT_CONNECT, "could not connect to the server"},
    Failure{ERROR_WINHTTP_CONNECTION_ERROR, "the connection was closed before the reply"},
    Failure{ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "the server's reply is not HTTP"},
    Failure{ERROR_WINHTTP_SECURE_FAILURE, "the server's certificate was not accepted"},
    Failure{ERROR_WINHTTP_SECURE_INVALID_CA, "the server's certificate was not accepted"},
    Failure{ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "the server's certificate is for another host"},
    Failure{ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "the server's certificate has expired"},
    // TLS itself failed; under Wine also a certificate refused.
    Failure{ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "the secure connection failed"},
    Failure{ERROR_WINHTTP_INVALID_URL, "not a URL"},
    Failure{ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "only http and https URLs are taken"},
};

std::string Words(DWORD code)
{
    for (const Failure& f : FAILURES)
        if (f.code == code)
            return f.words;
    return "WinHTTP failed (error " + std::to_string(code) + ")";
}

struct CloseInternet {
    void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, CloseInternet>;

// One request on its way. WinHTTP runs it asynchronously, each step's end
// calling Progress on a thread of its own, so the caller gives up at its
// deadline and closes the request there. WinHTTP may finish a step after
// that (a connect or a read under way): the transfer keeps itself, and the
// request body it sends, until WinHTTP says the request is closed, its last
// call.
struct Transfer {
    std::mutex lock;
    std::condition_variable changed;
    std::shared_ptr<Transfer> self; // held for WinHTTP until the request is closed
    std::string json;
    bool over = false;   // the reply is complete, or failed
    std::string failure; // why no reply came, when none did
    DWORD status = 0;
    std::string body;
    std::string chunk; // the buffer WinHTTP reads the next part into

    void end(std::string why = {})
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!over)
            failure = std::move(why);
        over = true;
        changed.notify_all();
    }
};

void CALLBACK Progress(HINTERNET request, DWORD_PTR context, DWORD event, void* info, DWORD length)
{
    Transfer& t = *reinterpret_cast<Transfer*>(context);
    switch (event) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttpReceiveResponse(request, nullptr))
            t.end(Words(GetLastError()));
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: {
        DWORD size = sizeof t.status;
        if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &t.status, &size, WINHTTP_NO_HEADER_INDEX) ||
            !WinHttpQueryDataAvailable(request, nullptr))
            t.end(Words(GetLastError()));
        break;
    }
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        DWORD bytes = *static_cast<DWORD*>(info);
        if (bytes == 0) {
            t.end(); // the whole reply is in
        } else if (t.body.size() + bytes > MAX_REPLY_BYTES) {
            t.end("the reply is longer than " + std::to_string(MAX_REPLY_BYTES) + " bytes");
        } else {
            t.chunk.resize(bytes);
            if (!WinHttpReadData(request, t.chunk.data(), bytes, nullptr))
                t.end(Words(GetLastError()));
        }
        break;
    }
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        t.body.append(static_cast<const char*>(info), length);
        if (!WinHttpQueryDataAvailable(request, nullptr))
            t.end(Words(GetLastError()));
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        t.end(Words(static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError));
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: {
        std::shared_ptr<Transfer> last; // let go once the lock is
        std::lock_guard<std::mutex> hold(t.lock);
        last = std::move(t.self);
        break;
    }
    default:
        break;
    }
}

std::wstring Wide(const std::string& text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

HttpReply Failed(const std::string& why)
{
    HttpReply reply;
    reply.error = why;
    return reply;
}

} // namespace

HttpReply PostJson(const std::string& url, const std::string& json, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::wstring wideUrl = Wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (wideUrl.empty() || !WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts))
        return Failed(Words(GetLastError()));
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return Failed(Words(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                        std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    Internet session(WinHttpOpen(L"kveltrim", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session)
        return Failed("WinHTTP could not start");
    Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return Failed(Words(GetLastError()));
    Internet request(WinHttpOpenRequest(connection.get(), L"POST", path.empty() ? L"/" : path.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request)
        return Failed(Words(GetLastError()));

    // Each step may take the whole time; the wait below bounds them all.
    int ms = static_cast<int>(timeout.count());
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    auto t = std::make_shared<Transfer>();
    t->json = json;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(t.get());
    if (!WinHttpSetTimeouts(request.get(), ms, ms, ms, ms) ||
        !WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &ms, sizeof ms) ||
        !WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects) ||
        !WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
        WinHttpSetStatusCallback(request.get(), Progress,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
        return Failed(Words(GetLastError()));
    // From here WinHTTP calls Progress until the request is closed (as this
    // returns, by `request`), the transfer's last call.
    t->self = t;
    auto size = static_cast<DWORD>(t->json.size());
    if (!WinHttpSendRequest(request.get(), L"Content-Type: application/json", static_cast<DWORD>(-1),
                            t->json.data(), size, size, context))
        return Failed(Words(GetLastError()));

    std::unique_lock<std::mutex> hold(t->lock);
    if (!t->changed.wait_until(hold, deadline, [&] { return t->over; }))
        return Failed("timed out after " + std::to_string(timeout.count()) + " ms");
    if (!t->failure.empty())
        return Failed(t->failure);
    HttpReply reply;
    reply.status = static_cast<int>(t->status);
    reply.body = std::move(t->body);
    return reply;
}

} // namespace kv
