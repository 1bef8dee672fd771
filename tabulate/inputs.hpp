#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.hpp"
#include "tabulate/record_check.hpp"

// The files dass42-csv reads, and what each of them holds.

namespace dass42 {

// The name that stands for standard input, as an operand and as -o's file.
inline constexpr std::string_view standard_input_name = "-";

// A file to read, as named on the command line or by a pattern it
// matched; a pattern that matched nothing stays, to be reported as a name
// that leads nowhere is.
struct FileToRead {
    std::string name;
    bool matched_nothing = false;
};

// The files the arguments name, in their order: where the shell leaves
// wildcards to the program (Windows), each pattern's names in its place.
std::vector<FileToRead> files_to_read(std::span<const std::string> arguments);

// What a file held: its record, or why it is none, in a message's words.
struct ReadFile {
    std::optional<Record> record;
    std::string refusal;         // empty when it is a record
    std::optional<Moment> saved; // when the file was last written, where the system keeps that
};

// Reads the file, or standard input for "-", and gives its record if it
// is one. `bytes` is the buffer every file is read into, kept between
// files.
ReadFile read_record(const FileToRead& file, std::string& bytes);

} // namespace dass42
