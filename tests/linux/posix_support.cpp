/*
 * Gives tests their pipes, a path's permission bits and the argument list that starts a program;
 * argv_of's pointers reach into the very strings it is handed.
 */
#include "posix_support.hpp"

#include <array>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dass42::test {

Pipe::Pipe()
{
    std::array<int, 2> ends{};
    // Close-on-exec keeps a started program from holding a stray write end, which would hold back
    // the reader's end of input.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    read_end = ends[0];
    write_end = ends[1];
}

Pipe::~Pipe()
{
    for (const int fd : {read_end, write_end}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

mode_t mode_of(const std::filesystem::path& path)
{
    struct stat info {};
    // Any failure gives 0, as does a file of mode 0000.
    if (::lstat(path.c_str(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

std::vector<std::string> command_for(const std::string& program)
{
    std::vector<std::string> words;
#ifdef DASS42_EMULATOR
    std::istringstream emulator(DASS42_EMULATOR);
    for (std::string word; emulator >> word;) {
        words.push_back(word);
    }
#endif
    words.push_back(program);
    return words;
}

std::vector<char*> argv_of(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // By reference, since pointers into copies would dangle.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

} // namespace dass42::test
