#pragma once

#include <system_error>

// Waiting on a descriptor left non-blocking by another program, which is
// waited on, not taken as broken: with poll on Linux (wait_poll.cpp), with
// select in the portable build (wait_select.cpp), since macOS's poll
// answers POLLNVAL for a terminal.

namespace dass42 {

enum class Readiness { readable, writable };

// Waits until fd is ready to be read or written.
std::error_code wait_until_ready(int fd, Readiness readiness);

} // namespace dass42
