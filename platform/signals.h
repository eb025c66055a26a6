#pragma once
// SIGINT, SIGTERM and SIGHUP end the run as a window close does.

namespace kv {

void InstallQuitSignals();
bool QuitSignalled();

} // namespace kv
