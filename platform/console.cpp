/*
 * Adapts a run to the way Windows started it; elsewhere arguments and status pass through
 * unchanged. LeaveOwnConsole keeps the window it hides in hiddenConsole, and ConsoleExit brings it
 * back only if that is set.
 */
#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>

#include <iostream>
#endif

namespace kv {

std::vector<std::string> RunArguments(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
#ifdef _WIN32
    if (args.size() == 1)
        args.push_back("--user-dir");
#endif
    return args;
}

void PrepareConsole()
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
}

#ifdef _WIN32
namespace {
HWND hiddenConsole = nullptr;
}
#endif

void LeaveOwnConsole()
{
#ifdef _WIN32
    DWORD processes[2];
    HWND console = GetConsoleWindow();
    // A count of 1 means no other process shares the console; a shell that started the run would
    // be counted too.
    if (console && GetConsoleProcessList(processes, 2) == 1) {
        ShowWindow(console, SW_HIDE);
        hiddenConsole = console;
    }
#endif
}

int ConsoleExit(int status)
{
#ifdef _WIN32
    if (hiddenConsole && status != 0) {
        ShowWindow(hiddenConsole, SW_SHOW);
        std::cerr << "(press Enter to close this window)" << std::endl;
        std::cin.get();
    }
#endif
    return status;
}

} // namespace kv
