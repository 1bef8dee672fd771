#include "report/result_file.hpp"

#include <cerrno>
#include <csignal>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dass42 {

void write_result_file(std::ostream& out, const Participant& participant, const Responses& responses,
                       const ScaleScores& scores)
{
    out << participant.first_name << '\t' << participant.last_name << '\t' << participant.date << '\n';
    for (const Item& item : item_bank) {
        out << file_line_head(item) << answer(responses, item.number) << '\n';
    }
    out << "\n\n" << participant.first_name << "\t Your test results are as follows:\n\n";
    for (const Subscale subscale : report_order) {
        const std::int32_t subscale_total = total(scores, subscale);
        out << " \n\nYour " << scale_name(subscale) << " scale result is " << subscale_total << '\n';
        out << "\n\t " << scale_name(subscale)
            << " Diagnosis: " << band_label(subscale, classify_severity(subscale, subscale_total)) << std::endl;
    }
    // Unlike the screen's, the file's closing ends without a line end; files
    // saved by every earlier run end this way, and readers may rely on it.
    out << "\n\nThank you for completing the DASS-42  v3";
}

namespace {

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

std::error_code write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The signals that end a run are held back while the temporary exists, so
// that one arriving then lets the save finish and takes effect after it,
// rather than leaving a stray temporary beside the results.
struct EndingSignalsHeld {
    sigset_t previous{};

    EndingSignalsHeld()
    {
        sigset_t ending{};
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&ending, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// A new file beside the target, removed again unless it was renamed into
// the target's place. mkstemp creates it readable and writable by its
// owner alone (less what the umask takes away).
struct Temporary {
    std::string path;
    int fd;
    bool created;
    bool renamed = false;

    explicit Temporary(const std::filesystem::path& target)
        : path(target.string() + ".XXXXXX"), fd(::mkstemp(path.data())), created(fd >= 0)
    {
    }
    ~Temporary()
    {
        if (fd >= 0) {
            ::close(fd);
        }
        if (created && !renamed) {
            ::unlink(path.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    std::error_code close()
    {
        const int closing = std::exchange(fd, -1);
        return ::close(closing) == 0 ? std::error_code{} : last_error();
    }
};

// A record that replaces an earlier file keeps the access its owner gave
// that file: its permission bits, and its owner and group as far as the
// system lets the runner set them (root may; anyone else may at most pick
// a group of their own). A new record stays private to the runner.
std::error_code keep_earlier_access(int fd, const std::filesystem::path& target)
{
    struct stat earlier {};
    // A symbolic link is replaced, not followed, so it lends nothing.
    if (::lstat(target.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) {
        return {};
    }
    // Owner and group first, as changing them can clear permission bits.
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0) {
        // Neither may be kept: the record is saved as the runner's own,
        // with the earlier permission bits all the same.
    }
    constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;
    if (::fchmod(fd, earlier.st_mode & permission_bits) != 0) {
        return last_error();
    }
    return {};
}

// Makes the rename itself durable, so that a crash cannot bring back the
// earlier file once the save has been reported done. File systems that
// cannot flush a directory say so with EINVAL; nothing more can be done
// there.
std::error_code flush_directory_of(const std::filesystem::path& target)
{
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return last_error();
    }
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = last_error();
    }
    ::close(fd);
    return error;
}

std::error_code replace_file(const std::filesystem::path& target, std::string_view content)
{
    const EndingSignalsHeld held;
    // Beside the target, so that the rename stays within one file system
    // and replaces the target in one step.
    Temporary temporary(target);
    if (!temporary.created) {
        return last_error();
    }
    if (const std::error_code error = write_all(temporary.fd, content)) {
        return error;
    }
    if (const std::error_code error = keep_earlier_access(temporary.fd, target)) {
        return error;
    }
    // On disk before the rename, or a crash could leave an empty file
    // where the previous results were.
    if (::fsync(temporary.fd) != 0) {
        return last_error();
    }
    if (const std::error_code error = temporary.close()) {
        return error;
    }
    if (::rename(temporary.path.c_str(), target.c_str()) != 0) {
        return last_error();
    }
    temporary.renamed = true;
    return flush_directory_of(target);
}

} // namespace

std::error_code save_result_file(const std::filesystem::path& path, const Participant& participant,
                                 const Responses& responses, const ScaleScores& scores)
{
    // Rendered whole before anything touches the disk; a string stream
    // fails only for want of memory, and a record it could not finish is
    // never saved.
    try {
        std::ostringstream record;
        write_result_file(record, participant, responses, scores);
        if (!record) {
            return std::make_error_code(std::errc::not_enough_memory);
        }
        return replace_file(path, record.view());
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace dass42
