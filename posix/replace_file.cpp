#include "posix/replace_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "posix/descriptor.hpp"
#include "posix/file_access.hpp"
#include "posix/temporary_file.hpp"

namespace dass42 {

namespace {

// Every signal that can be held waits while the file is being made, so
// that none can end the run with the record left behind under another
// name; they take effect once the save is done. SIGKILL and SIGSTOP
// cannot be held, which is why the file has no name until the last moment.
// The C library's own mask calls leave out the two real-time signals it
// keeps for threads, which this single-threaded program does not use and
// which would end it like any other; the system call holds them too.
struct AllSignalsHeld {
    sigset_t previous{};

    AllSignalsHeld()
    {
        // Every bit set by hand: sigfillset leaves those two out as well.
        constexpr int every_bit = 0xFF;
        sigset_t all{};
        std::memset(&all, every_bit, sizeof all);
        change_mask(SIG_BLOCK, &all, &previous);
    }
    ~AllSignalsHeld() { change_mask(SIG_SETMASK, &previous, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

    static void change_mask(int how, const sigset_t* set, sigset_t* old)
    {
        // The kernel's signal set is the 64 bits of its own, not the C
        // library's larger type.
        constexpr long kernel_set_size = 8;
        ::syscall(SYS_rt_sigprocmask, how, set, old, kernel_set_size);
    }
};

// Makes the rename itself durable, so that a crash cannot bring back the
// earlier file once the save has been reported done. A directory the
// runner may write but not read cannot be opened to be flushed, and file
// systems that cannot flush a directory say so with EINVAL; nothing more
// can be done in either case.
std::error_code flush_directory_of(const std::filesystem::path& target)
{
    const int fd = ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = last_error();
    }
    ::close(fd);
    return error;
}

} // namespace

Replacement replace_file(const std::filesystem::path& target, std::string_view content)
{
    const AllSignalsHeld held;
    // Beside the target, so that the rename stays within one file system
    // and replaces the target in one step.
    TemporaryFile file(target);
    if (file.error) {
        return {.in_place = false, .error = file.error};
    }
    if (const std::error_code error = write_all(file.fd, content)) {
        return {.in_place = false, .error = error};
    }
    lend_earlier_access(file.fd, target);
    // On disk before the rename, or a crash could leave an empty file
    // where the previous results were.
    if (::fsync(file.fd) != 0) {
        return {.in_place = false, .error = last_error()};
    }
    if (const std::error_code error = file.commit()) {
        return {.in_place = false, .error = error};
    }
    return {.in_place = true, .error = flush_directory_of(target)};
}

} // namespace dass42
