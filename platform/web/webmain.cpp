// The browser build's program: the game's run sequence on the web host, over
// and over (Esc at the title ends a run as it ends the program elsewhere; a
// key on the page starts the next). The game runs at the speed, start level
// and code the page gives (33 MHz unless told), with its data files packed
// into the build under data/, and HI.TBL in the working
// directory of the browser's in-memory file system, kept in local storage.

#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "machine/machine.h"
#include "platform/web/webhost.h"
#include "platform/web/webpage.h"

namespace {

// The one host of the page, reached by the page's key handlers and test hooks.
kv::WebHost* pageHost = nullptr;
std::string hookText;

// The game's arguments the page gives (its speed, start level and code, as
// on a command line), split at blanks.
std::vector<std::string> PageArgs()
{
    std::array<char, 128> text{};
    kv_page_args(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> args;
    std::istringstream words(text.data());
    for (std::string word; words >> word;)
        args.push_back(word);
    return args;
}

std::uint64_t Seed()
{
    double asked = kv_page_seed();
    if (asked >= 0)
        return static_cast<std::uint64_t>(asked);
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kv_key(int make, int ch, int down)
{
    if (pageHost)
        pageHost->keyEvent(static_cast<std::uint8_t>(make), static_cast<std::uint8_t>(ch), down != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_release_all()
{
    if (pageHost)
        pageHost->releaseAll();
}

EMSCRIPTEN_KEEPALIVE void kv_page_away(int left)
{
    if (pageHost)
        pageHost->pageAway(left != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_table_stored()
{
    if (pageHost)
        pageHost->takeStoredTable();
}

EMSCRIPTEN_KEEPALIVE void kv_stop()
{
    if (pageHost)
        pageHost->stop();
}

EMSCRIPTEN_KEEPALIVE int kv_show()
{
    return pageHost && pageHost->showNewest() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kv_freeze()
{
    if (pageHost)
        pageHost->freeze();
}

EMSCRIPTEN_KEEPALIVE void kv_thaw()
{
    if (pageHost)
        pageHost->thaw();
}

EMSCRIPTEN_KEEPALIVE double kv_frozen_at_ms()
{
    return pageHost ? static_cast<double>(pageHost->frozenAtMs()) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* kv_frozen_state()
{
    hookText = pageHost ? pageHost->frozenState() : "";
    return hookText.c_str();
}

EMSCRIPTEN_KEEPALIVE int kv_schedule_restarts()
{
    return pageHost ? pageHost->restarts() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kv_input_log()
{
    hookText = pageHost ? pageHost->inputLog() : "[]";
    return hookText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kv_state()
{
    hookText = pageHost ? pageHost->state() : "{}";
    return hookText.c_str();
}

}

int main()
{
    // Emscripten's process starts with a umask of 0777, which would make the
    // table's new file unreadable; a shell gives 022.
    ::umask(022);
    kv::WebHost host;
    pageHost = &host;
    host.keepTable("HI.TBL");
    kv_page_listen();

    kv::RunSettings settings;
    settings.dataDirs = {"/data"};
    for (;;) {
        settings.args = PageArgs();
        kv::Machine machine(host, Seed());
        kv::GameMain(machine, settings);
        host.checkTable();
        kv_page_notice("KVELTRIM has quit. Press a key to play again.");
        host.waitForKey();
        kv_page_notice("");
    }
}
