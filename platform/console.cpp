#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>

#include <iostream>
#include <streambuf>

#include "platform/signals.h"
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
bool shownAgain = false; // the hidden console came back to show a message

void ShowAgain()
{
    if (hiddenConsole && !shownAgain) {
        // Beside the game's window, which keeps the keys.
        ShowWindow(hiddenConsole, SW_SHOWNOACTIVATE);
        shownAgain = true;
    }
}

// The console's output while it is hidden: the first message written (a
// settings warning, a screenshot's name, a table left as it was) shows the
// console again, so a player who started the game from Explorer reads it.
class ShowOnWrite : public std::streambuf {
public:
    explicit ShowOnWrite(std::streambuf* to_) : to(to_) {}

protected:
    int overflow(int c) override
    {
        ShowAgain();
        return c == traits_type::eof() ? 0 : to->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        ShowAgain();
        return to->sputn(text, n);
    }
    int sync() override { return to->pubsync(); }

private:
    std::streambuf* to;
};

} // namespace
#endif

void LeaveOwnConsole()
{
#ifdef _WIN32
    DWORD processes[2];
    HWND console = GetConsoleWindow();
    if (console && GetConsoleProcessList(processes, 2) == 1) {
        ShowWindow(console, SW_HIDE);
        hiddenConsole = console;
        static ShowOnWrite out(std::cout.rdbuf()), err(std::cerr.rdbuf());
        std::cout.rdbuf(&out);
        std::cerr.rdbuf(&err);
    }
#endif
}

int ConsoleExit(int status)
{
#ifdef _WIN32
    // Shown again for a message, or for a run that failed: it waits, so the
    // player reads it before it closes; not when the console itself ended
    // the run (closed, or Ctrl+C typed into it), as the player is done with it.
    if (hiddenConsole && (status != 0 || shownAgain) && !QuitSignalled()) {
        ShowWindow(hiddenConsole, SW_SHOW);
        std::cerr << "(press Enter to close this window)" << std::endl;
        std::cin.get();
    }
#endif
    return status;
}

} // namespace kv
