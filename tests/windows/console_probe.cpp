// What only a console shows of the events a save holds, for
// tests/windows/check-console to run in wine's console:
//
//   console_probe nested-holds
//     Ctrl+C raised inside a hold within a hold: the inner hold's end lets
//     nothing through ("inner hold ended" is written), the outer one's
//     ends the program as Ctrl+C does (nothing after it is written).
//   console_probe held-save PROGRAM
//     PROGRAM (dass42.exe) started at this console, with its earlier
//     dass42result.txt held open by this probe; once the save's temporary
//     is there, and the save trying again, Ctrl+C is raised at the console
//     and the file let go a moment later. The probe ends with PROGRAM's
//     status.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/events.hpp"

namespace {

// A line in one write, as the console shows a program's.
void say(std::string_view line)
{
    DWORD wrote = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
}

int nested_holds()
{
    {
        const dass42::EventHold outer;
        {
            const dass42::EventHold inner;
            ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
            // The console's event comes on a thread of its own.
            ::Sleep(500);
        }
        say("inner hold ended\n");
    }
    say("outer hold ended\n");
    return 0;
}

// This probe stays, to let the file go and say how the program ended: its
// own Ctrl+C is taken, not handed down to the program it starts.
BOOL WINAPI stay(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

bool temporary_there()
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(L"dass42result.txt.*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    return true;
}

int held_save(const char* program)
{
    ::SetConsoleCtrlHandler(stay, TRUE);
    const HANDLE held = ::CreateFileW(L"dass42result.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        say("probe: could not hold dass42result.txt\n");
        return 3;
    }
    std::string command = std::string("\"") + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started) ==
        0) {
        say("probe: could not start the program\n");
        return 3;
    }
    // The answers are typed at the console; the save's temporary then
    // appears, and its rename over the held file is refused and tried again.
    constexpr int most_waits = 60'000;
    for (int waited = 0;
         waited < most_waits && !temporary_there() && ::WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT;
         ++waited) {
        ::Sleep(1);
    }
    ::Sleep(100);
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::Sleep(300);
    ::CloseHandle(held);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(started.hProcess, &status);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view scenario = argc > 1 ? argv[1] : "";
    if (scenario == "nested-holds") {
        return nested_holds();
    }
    if (scenario == "held-save" && argc > 2) {
        return held_save(argv[2]);
    }
    say("usage: console_probe nested-holds | held-save PROGRAM\n");
    return 2;
}
