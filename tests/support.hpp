#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "instrument/scoring.hpp"

namespace dass42::test {

// A fresh empty directory under the system's temporary directory, or
// under base, removed with everything in it when the test is done.
struct ScratchDir {
    std::filesystem::path path;

    ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}
    explicit ScratchDir(const std::filesystem::path& base);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

// The names in a directory, sorted.
std::vector<std::string> entries(const std::filesystem::path& directory);

// Whether the programs save as on macOS (DASS42_PORTABLE_POSIX): through
// a temporary named from the start, which a handler removes if a signal
// ends the run while it is written, where Linux's own save has an unnamed
// file. Where the two differ, a case says which it is for.
bool portable_save();
enum class Flavour { both, unnamed_file, portable };
bool runs_here(Flavour flavour);

// Whether the tests run under an emulator, as another processor's: the
// programs they start then run through it too, and what it cannot give
// (ptrace of the program itself, seccomp filters) is skipped.
bool emulated();

// A checked-in expected file, or input, under tests/fixtures.
std::string fixture(const std::string& name);

// What the interview writes after a word that is no rating, before it
// asks the same item again.
inline const std::string rating_refused = "\n Please answer with a number from 0 to 3.\n";

// The same answer to every item.
Responses all_answers(std::int32_t value);

} // namespace dass42::test
