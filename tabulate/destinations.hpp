#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.hpp"
#include "skeleton/streams.hpp"
#include "tabulate/inputs.hpp"
#include "tabulate/options.hpp"

// Where dass42-csv's run goes: the table (or the summary), to standard
// output as each row is made or to the file -o names; the report's file;
// the follow-up list's file; the SPSS file. Every named file is checked
// before anything is read, written through a replacement, and put in place
// only at the end, all of them or as many as can be, each message saying
// which were saved.

namespace dass42 {

// The destinations in the order they are checked, opened and committed.
enum DestinationRole : std::size_t { table_destination, report_destination, follow_up_destination, spss_destination };
inline constexpr std::size_t destination_count = 4;
// Every file destination may wait for standard input as a named temporary
// at once, and a signal must remove each of them.
static_assert(destination_count == most_open_replacements,
              "the system layer keeps a name for its signal handler for each destination");

struct Destination {
    std::string_view noun;           // "table", "summary", "report", "SPSS file": what is saved, in messages
    std::optional<std::string> name; // the file, where one is to be saved
    bool earlier = false;            // a file stood at the name as the run began
    ReplacementFile file;            // what takes the name's place at the commit
};

struct Destinations {
    std::array<Destination, destination_count> each;
    FileOutput screen{standard_output()}; // the table's, where -o names no file
};

// What the options ask the run to save, nothing opened yet.
Destinations destinations_for(const Options& options);

// Refuses, saying why on err, any named file that is a link, is not a
// regular file, is one of the files to read, is where standard output or
// standard error goes, or is another destination's file; then opens each, or none where one cannot be opened. Nothing
// is read unless every one can take what is made; the exit status where one cannot.
std::optional<int> open_destinations(std::ostream& err, Destinations& to, std::span<const FileToRead> files);

// Appends text to the destination: its replacement, or standard output
// at once.
void put(Destinations& to, DestinationRole role, std::string_view text);

// What was made for the destination cannot be saved, for that reason: its
// file is left as it was at the commit, which says why.
void refuse_at_commit(Destinations& to, DestinationRole role, std::error_code why);

// No file made a row: each file destination abandoned, an earlier file
// left as it was (a header alone, or a study of nobody, must not take the
// place of a study's work), and said in one line on err.
void abandon_for_no_row(std::ostream& err, Destinations& to);

// Puts every file destination in its place, in order, and says on err
// what failed; whether every one was saved.
bool commit_destinations(std::ostream& err, Destinations& to);

// What became of a destination at the commit: its replacement's end (in
// place where it names no file), or, where its name turned out to be the
// file an earlier destination was just saved to, that destination's role.
struct Commit {
    Replacement saved;
    std::optional<std::size_t> is_the_file_of;
};

// What the commits mean, said on err: for each file destination that was
// not saved, why, and which others were; a saved one whose directory could
// not be flushed. Whether every one was saved.
bool report_commits(std::ostream& err, const Destinations& to, const std::array<Commit, destination_count>& made);

} // namespace dass42
