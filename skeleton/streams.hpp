#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <system_error>

#include "platform/system.hpp"

namespace dass42 {

// Appends to `into` what file holds, up to `most` bytes, reading until then
// or the end of file; a longer file costs no more than `most` bytes.
std::error_code read_up_to(FileHandle file, std::string& into, std::size_t most);

// Input from a file that waits for what has not yet arrived and keeps why a failed read failed, which a standard stream
// cannot: to the stream a failed read is the end of input, and whoever reports it asks the buffer why.
struct FileInput : std::streambuf {
    explicit FileInput(FileHandle opened);

    // Why reading failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

protected:
    int_type underflow() override;

private:
    FileHandle file;
    std::error_code failure;
    std::array<char, file_buffer_size> buffer{};
};

// Output to a file that waits while it cannot yet take more and keeps why the first failed write failed; a standard
// stream keeps only that it failed. After a failure everything further is refused.
struct FileOutput : std::streambuf {
    explicit FileOutput(FileHandle opened);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Why writing failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

    // Writes what is buffered and closes the file, so that an error
    // only the close reports (a network file system's deferred write
    // error) is kept like any other.
    void close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    FileHandle file;
    std::error_code failure;
    std::array<char, file_buffer_size> buffer{};
};

} // namespace dass42
