// Holds a file open as an editor or a scanner might, sharing nothing,
// until its standard input ends; says "held" on standard output once it
// holds it. For the checks of a save whose target another program holds.
//   hold_file FILE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    std::puts("held");
    static_cast<void>(std::fflush(stdout));
    while (std::getchar() != EOF) {
    }
    ::CloseHandle(file);
    return 0;
}
