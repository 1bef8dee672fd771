#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

namespace dass42 {

// The error the last failed system call left in errno.
std::error_code last_error();

// Writes all of bytes, retrying interrupted and short writes and waiting
// out a full non-blocking descriptor.
std::error_code write_all(int fd, std::string_view bytes);

struct Opened {
    int fd = -1; // -1 when the file could not be opened
    std::error_code error;
};

// Opens a named file to read it, without letting it become the
// controlling terminal; a FIFO with no writer reads as empty rather than
// waiting for one.
Opened open_to_read(const std::filesystem::path& path);

// Appends to `into` what fd holds, up to `most` bytes, reading until then
// or the end of file; a longer file costs no more than `most` bytes.
std::error_code read_up_to(int fd, std::string& into, std::size_t most);

// What tells one file from another, whatever names it has.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// The file a name leads to, following symbolic links as opening it would;
// none where nothing can be looked at there.
std::optional<FileId> file_id(const std::filesystem::path& path);

// The file open at fd; none if fd is not open.
std::optional<FileId> file_id(int fd);

// Whether what stands at path, not following a symbolic link, is a
// regular file or nothing: the only things a replacement may take the
// place of without harm (replacing a device as root would remove it).
bool regular_or_absent(const std::filesystem::path& path);

// A page, the most a pipe or terminal usually reads or writes at once.
inline constexpr std::size_t descriptor_buffer_size = 4096;

// Input from a file descriptor that waits out a non-blocking descriptor
// and keeps why a failed read failed, which a standard stream cannot: to
// the stream a failed read is the end of input, and whoever reports it
// asks the buffer why.
struct DescriptorInput : std::streambuf {
    explicit DescriptorInput(int fd);

    // Why reading failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

protected:
    int_type underflow() override;

private:
    int descriptor;
    std::error_code failure;
    std::array<char, descriptor_buffer_size> buffer{};
};

// Output to a file descriptor that waits out a non-blocking descriptor
// and keeps why the first failed write failed; a standard stream keeps
// only that it failed. After a failure everything further is refused.
struct DescriptorOutput : std::streambuf {
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // Why writing failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

    // Writes what is buffered and closes the descriptor, so that an error
    // only the close reports (a network file system's deferred write
    // error) is kept like any other.
    void close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int descriptor;
    std::error_code failure;
    std::array<char, descriptor_buffer_size> buffer{};
};

} // namespace dass42
