#include "posix/temporary_file.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.hpp"

namespace dass42 {

namespace {

// Read and written by the owner alone, less what the umask takes away,
// as mkstemp creates a file.
constexpr mode_t private_mode = S_IRUSR | S_IWUSR;

// The name the kernel gives an open descriptor, through which an unnamed
// file can be linked into a directory.
std::string proc_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the target's directory, or -1 where the file system
// or the kernel has none, or /proc is missing (as in a bare chroot), so
// that it could never be given a name.
int open_unnamed(const std::filesystem::path& target)
{
    const int fd = ::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, private_mode);
    if (fd >= 0 && ::access(proc_path(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The six characters mkstemp would put in place of XXXXXX. They need not
// be hard to guess: linkat never replaces or follows what is at a name.
std::string suffix(std::uint64_t seed)
{
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t length = 6;
    std::string text(length, ' ');
    for (char& c : text) {
        c = letters[seed % letters.size()];
        seed /= letters.size();
    }
    return text;
}

} // namespace

std::filesystem::path directory_of(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : ".";
}

TemporaryFile::TemporaryFile(std::filesystem::path replaced) : target(std::move(replaced))
{
    fd = open_unnamed(target);
    if (fd >= 0) {
        return;
    }
    name = target.string() + ".XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = last_error();
        name.clear();
    }
}

TemporaryFile::~TemporaryFile()
{
    if (fd >= 0) {
        ::close(fd);
    }
    if (!committed && !name.empty()) {
        ::unlink(name.c_str());
    }
}

std::error_code TemporaryFile::name_it()
{
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto seed = clock ^ (static_cast<std::uint64_t>(::getpid()) << 32U);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string candidate = target.string() + "." + suffix(seed + static_cast<std::uint64_t>(attempt));
        if (::linkat(AT_FDCWD, proc_path(fd).c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) {
            return last_error();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TemporaryFile::commit()
{
    // Named at the last moment and renamed at once: only a run killed
    // between the two leaves the file under its temporary name.
    if (name.empty()) {
        if (const std::error_code naming = name_it()) {
            return naming;
        }
    }
    if (::close(std::exchange(fd, -1)) != 0) {
        return last_error();
    }
    if (::rename(name.c_str(), target.c_str()) != 0) {
        return last_error();
    }
    committed = true;
    return {};
}

} // namespace dass42
