// What only a console shows of the events a save holds, for
// tests/windows/check-console to run in wine's console:
//
//   console_probe nested-holds
//     Ctrl+C raised inside a hold within a hold: the inner hold's end lets
//     nothing through ("inner hold ended" is written), the outer one's
//     ends the program as Ctrl+C does (nothing after it is written).
//
// Ctrl+C during the save's retries over a record another program holds
// is the same event in the same hold: the save's own test would have to
// wait a fixed time for the event to reach the other process, which
// nothing shows.

#include <windows.h>

#include <string_view>

#include "platform/events.hpp"

namespace {

// A line in one write, as the console shows a program's.
void say(std::string_view line)
{
    DWORD wrote = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
}

// The console's event comes on a thread of its own, which calls each
// handler in turn, the last set first: this one, set last, learns that the
// event came and which thread calls the handlers, and passes it on.
HANDLE event_came = nullptr;      // set by observe
HANDLE handlers_thread = nullptr; // likewise

BOOL WINAPI observe(DWORD /*event*/)
{
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &handlers_thread, SYNCHRONIZE,
                      FALSE, 0);
    ::SetEvent(event_came);
    return FALSE;
}

// Raises Ctrl+C at the console and waits until every handler of this
// process has been called: the event is then handled, here.
void raise_ctrl_c_and_wait()
{
    event_came = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(observe, TRUE);
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::WaitForSingleObject(event_came, INFINITE);
    ::WaitForSingleObject(handlers_thread, INFINITE);
    ::SetConsoleCtrlHandler(observe, FALSE);
}

int nested_holds()
{
    {
        const dass42::EventHold outer;
        {
            const dass42::EventHold inner;
            raise_ctrl_c_and_wait();
        }
        say("inner hold ended\n");
    }
    say("outer hold ended\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view scenario = argc > 1 ? argv[1] : "";
    if (scenario == "nested-holds") {
        return nested_holds();
    }
    say("usage: console_probe nested-holds\n");
    return 2;
}
