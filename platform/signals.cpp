#include "platform/signals.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace kv {

namespace {

// Set from a signal handler, or on Windows from the thread the system runs
// the console's handler on.
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    signalled = true;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // The console closing, a log-off or a shut-down: the system ends the
    // process as soon as this returns, so it waits here while the run leaves
    // through its normal exit, which ends the process (the system allows a
    // few seconds for it).
    Sleep(INFINITE);
    return TRUE;
}

#else

extern "C" void OnQuitSignal(int)
{
    signalled = true;
}

#endif

} // namespace

void InstallQuitSignals()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    // The terminal closing ends the run the same way, so the table is kept.
    std::signal(SIGHUP, OnQuitSignal);
#endif
}

bool QuitSignalled()
{
    return signalled;
}

} // namespace kv
