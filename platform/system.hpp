#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The operating system as the programs see it: one narrow interface,
// made by posix/ on Linux and by windows/ on Windows, of which one is
// built. Text and names cross it as UTF-8.

namespace dass42 {

// An open file or standard stream, as the system knows it.
using FileHandle = std::intptr_t;
inline constexpr FileHandle no_file = -1;

FileHandle standard_input();
FileHandle standard_output();
FileHandle standard_error();

// Opens the null device in the place of each standard stream that is
// closed, so that no file the program opens takes its place: a program
// started without standard error would write its messages into the file
// it saves. Standard output is opened so that a write to it still fails.
// Called first, before anything is opened.
void open_standard_streams();

// Makes a write to a reader gone away, or past a file size limit, fail
// as a write that is reported, instead of an event that ends the
// program, unsaved. Called first, before anything is written.
void survive_failed_writes();

// The program's arguments after its own name, as UTF-8 text; none where
// one is not text (on Windows, an unpaired surrogate).
std::optional<std::vector<std::string>> program_arguments(int argc, char** argv);

// A path named by UTF-8 text, as a user typed it.
std::filesystem::path path_from_utf8(std::string_view name);

// The error the last failed system call left.
std::error_code last_error();

// Writes all of bytes, retrying interrupted and short writes and waiting
// while a file that does not wait cannot take more.
std::error_code write_all(FileHandle file, std::string_view bytes);

struct ReadSome {
    std::size_t size = 0; // 0 at end of file
    std::error_code error;
};

// Reads what has arrived, up to buffer.size() bytes, waiting for at least
// one byte or the end of file on a file that does not wait, too.
ReadSome read_some(FileHandle file, std::span<char> buffer);

// Closes file, saying what an error only the close reports.
std::error_code close_file(FileHandle file);

struct Opened {
    FileHandle file = no_file; // no_file when it could not be opened
    std::error_code error;
};

// Opens a named file to read it, without letting it become the
// controlling terminal; a FIFO with no writer reads as empty rather than
// waiting for one.
Opened open_to_read(const std::filesystem::path& path);

// What tells one file from another, whatever names it has.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// The file a name leads to, following symbolic links as opening it would;
// none where nothing can be looked at there.
std::optional<FileId> file_id(const std::filesystem::path& path);

// The file open as `file`; none if it is not open.
std::optional<FileId> file_id(FileHandle file);

// What stands at a name, not following a symbolic link.
enum class FileKind { none, regular, directory, symbolic_link, other };
struct StandingFile {
    FileKind kind = FileKind::none; // none also where nothing could be looked at
    std::string link_target;        // where a symbolic link points, as UTF-8, where that can be read
};

StandingFile what_stands_at(const std::filesystem::path& path);

// Whether the shell expands the wildcards of a program's arguments, as
// every POSIX shell does; on Windows the program expands them itself.
bool shell_expands_wildcards();

// Whether a backslash separates the names of a path, as on Windows: a
// message then shows it as it is, as its user wrote the path.
bool backslash_separates_names();

// A number that tells this run of the program from the others running.
std::uint64_t process_number();

// A moment, in seconds since 1970-01-01 00:00 UTC.
using Moment = std::int64_t;

// Now.
Moment moment_now();

// When the file open as `file` was last written; none where the system
// keeps no such time for it (a pipe, a terminal).
std::optional<Moment> modified_at(FileHandle file);

// A moment as a clock where the computer is shows it, in the time zone
// the system is set to, with that zone's offset from UTC then.
struct LocalClock {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utc_offset_minutes = 0; // east of UTC above zero
};

LocalClock local_clock(Moment moment);

// A page, the most a pipe or terminal usually reads or writes at once.
inline constexpr std::size_t file_buffer_size = 4096;

} // namespace dass42
