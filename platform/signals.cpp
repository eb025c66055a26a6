#include "platform/signals.h"

#include <csignal>

namespace kv {

namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void OnQuitSignal(int)
{
    signalled = 1;
}

} // namespace

void InstallQuitSignals()
{
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    // The terminal closing ends the run the same way, so the table is kept.
    std::signal(SIGHUP, OnQuitSignal);
}

bool QuitSignalled()
{
    return signalled != 0;
}

} // namespace kv
