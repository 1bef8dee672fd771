#include "platform/events.hpp"

#include <windows.h>

#include <atomic>

// The events are the console's: Ctrl+C and Ctrl+Break while a hold lasts
// wait for the outermost hold to end, and then end the program; a console
// close, logoff or shutdown waits for it too, but not past the few
// seconds Windows gives a process before it ends it. A hold is a count,
// so that an inner hold's end lets nothing through.

namespace dass42 {

namespace {

std::atomic<int> holds{0};
std::atomic<bool> handled{false};
std::atomic<bool> interrupted{false};

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupted = true;
        return TRUE;
    }
    constexpr int most_waits = 80;
    constexpr DWORD wait_ms = 50;
    for (int waited = 0; holds > 0 && waited < most_waits; ++waited) {
        ::Sleep(wait_ms);
    }
    return FALSE;
}

} // namespace

// A handler that cannot be set leaves the events as they were, and the
// save goes on: Windows has no other way to hold them.
EventHold::EventHold()
{
    if (holds++ == 0) {
        handled = ::SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    }
}

EventHold::~EventHold()
{
    if (--holds > 0) {
        return;
    }
    if (handled) {
        ::SetConsoleCtrlHandler(on_console_event, FALSE);
    }
    if (interrupted) {
        // As the default handler ends a program on Ctrl+C.
        ::ExitProcess(STATUS_CONTROL_C_EXIT);
    }
}

} // namespace dass42
