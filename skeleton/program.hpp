#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "characters/characters.hpp"
#include "platform/replace_file.hpp"
#include "skeleton/streams.hpp"

// The start and the end both programs share, and their one way of saying
// what failed: "NAME: what failed: why" on standard error.

namespace dass42 {

// The status of a command line that was not understood.
inline constexpr int misused = 2;

// The whole of a program's main: set-up before anything is written
// (standard streams filled, failed writes made survivable, the name kept
// for messages), its arguments (after its own name) as UTF-8 text, given
// to run, whose status it returns; an argument that is not text is said
// and answered with the status for misuse, and running out of memory is
// said once.
int program_main(std::string_view name, int argc, char** argv, int (*run)(const std::vector<std::string>&));

// Text from outside the program (a name, an argument), which a message
// shows escaped: its controls, invisible characters and bytes outside
// UTF-8 as \xHH, and a backslash as the system's paths want it
// (backslash_in_messages), so that it cannot steer the terminal.
struct Outside {
    std::string_view text;
};

// A part of a message: the program's own words, or text from outside.
struct Part {
    std::string_view text;
    bool outside = false;

    Part(const char* own) : text(own) {} // words of a message
    Part(std::string_view own) : text(own) {}
    explicit Part(const std::string& own) : text(own) {}
    Part(const Outside& from) : text(from.text), outside(true) {}
};
using Message = std::initializer_list<Part>;

// How a message shows a backslash on this system: as it is where it
// separates a path's names (Windows), else doubled, so that a typed \xe9
// and an escaped byte E9 look apart.
Backslash backslash_in_messages();

// Standard error, written through the system layer as each line is
// complete and never closed by hand: a message must not wait in a buffer
// for an exit that may not come.
std::ostream& error_output();

// "NAME: what: why", one line on standard error, in one write, asking for
// no memory.
void report(Message what, Message why);

// "NAME: message", one line on standard error.
void report(Message message);

// The same on err, which library code is given so that its tests can read
// what it says.
void report(std::ostream& err, Message what, Message why);
void report(std::ostream& err, Message message);

// "NAME: message" on err, a message of as many parts as a run makes.
void report_parts(std::ostream& err, std::span<const Part> message);

// A command line not understood: the message, then where help is.
void report_misuse(Message message);

// Writes text (the usage or the version) to standard output and closes
// it: the status to end with.
int answer_with(std::string_view text);

// Close-out: closes standard output, written through out, and says why it
// could not be written, if it could not (a write, or its close, failed);
// returns whether it was.
bool close_standard_output(FileOutput& out);

// Another file the run saved, named after a failure so that the message
// tells which was saved and which was not ("; the table was saved to T").
struct SavedBeside {
    std::string_view noun; // "table"
    std::string_view name; // its file
};

// What a program calls what it saves, in its messages: "could not save
// ARTICLE NOUN to F", "NOUN saved to F".
struct SaveWords {
    std::string_view noun;         // "results", "table"
    std::string_view article = {}; // "the " where the noun takes one
    // What a failed save that left no copy means to whoever reads it, after
    // the reason ("; the results shown were not saved"); may be empty.
    std::string_view lost = {};
    // What else the run saved, said after a failure, whichever it was.
    std::span<const SavedBeside> besides = {};
};

// What became of a save to `name`, said on err where it failed or the
// directory could not be flushed; returns whether it was saved for good.
bool report_save(std::ostream& err, const SaveWords& words, std::string_view name, const Replacement& save);

} // namespace dass42
