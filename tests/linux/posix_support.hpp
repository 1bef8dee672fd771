#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// What the tests of the built programs need of Linux.

namespace dass42::test {

// A pipe whose ends are closed with it, unless taken (set to -1) first.
struct Pipe {
    int read_end = -1;
    int write_end = -1;

    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// The permission bits of what is at path (a link's own, not its target's);
// 0 if nothing is.
mode_t mode_of(const std::filesystem::path& path);

// The words that start a built program: the program, after the emulator's
// where there is one.
std::vector<std::string> command_for(const std::string& program);

// argv for execv from words, which must outlive it.
std::vector<char*> argv_of(std::vector<std::string>& words);

} // namespace dass42::test
