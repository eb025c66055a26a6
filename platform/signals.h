#pragma once
// SIGINT, SIGTERM and SIGHUP end the run as a window close does; on Windows,
// Ctrl+C, Ctrl+Break and the console window closing.

namespace kv {

void InstallQuitSignals();
bool QuitSignalled();

} // namespace kv
