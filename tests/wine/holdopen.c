/* holdopen FILE SECONDS: holds FILE open for reading without sharing it for
   writing or deleting, as a spreadsheet or a scanner holds a file it shows,
   for SECONDS, then lets go. Prints "held" once it has it. Built with
   MinGW-w64 by the Wine test; not part of the game. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    HANDLE h = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        printf("cannot open: error %lu\n", GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    Sleep((DWORD)(_wtoi(argv[2]) * 1000));
    CloseHandle(h);
    return 0;
}
