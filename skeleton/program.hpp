#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The start and the end every program shares, and its one way of saying
// what failed: "NAME: what failed: why" on standard error.

namespace dass42 {

// Set-up, before anything is written: failed writes made survivable, the
// program's name kept for its messages, and its arguments (after its own
// name) given as UTF-8 text; none, said on standard error, where one is
// not text, which the program answers with its status for misuse.
std::optional<std::vector<std::string>> start_program(std::string_view name, int argc, char** argv);

// The status of a command line that was not understood.
inline constexpr int misused = 2;

// Standard error, written through the system layer as each line is
// complete and never closed by hand: a message must not wait in a buffer
// for an exit that may not come.
std::ostream& error_output();

// "NAME: what: why", one line on standard error.
void report(std::string_view what, std::string_view why);

// "NAME: message", one line on standard error.
void report(std::string_view message);

// The same on err, which library code is given so that its tests can read
// what it says.
void report(std::ostream& err, std::string_view what, std::string_view why);
void report(std::ostream& err, std::string_view message);

// A command line not understood: the message, then where help is.
void report_misuse(std::string_view message);

// Close-out: says why standard output could not be written, if it could
// not (`failure`, of a write or of its close); returns whether it was.
bool output_written(std::error_code failure);

// Running out of memory, said once; returns the status it ends with.
int report_out_of_memory();

} // namespace dass42
