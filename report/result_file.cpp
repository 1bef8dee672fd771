#include "report/result_file.hpp"

#include <cerrno>
#include <sstream>
#include <string>

#include <fcntl.h>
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
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// mkstemp creates the file private to its owner; the saved file should
// have the permissions any newly created file would.
std::error_code give_plain_create_mode(int fd)
{
    constexpr mode_t readable_and_writable_by_all = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, readable_and_writable_by_all & ~mask) != 0) {
        return last_error();
    }
    return {};
}

} // namespace

std::error_code save_result_file(const std::filesystem::path& path, const Participant& participant,
                                 const Responses& responses, const ScaleScores& scores)
{
    std::ostringstream record;
    write_result_file(record, participant, responses, scores);

    // The temporary sits beside the target so that the rename below stays
    // within one file system and replaces the target in one step.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return last_error();
    }
    std::error_code error = write_all(fd, record.view());
    if (!error) {
        error = give_plain_create_mode(fd);
    }
    // Flushed to disk before the rename, or a crash could leave an empty
    // file where the previous results were.
    if (!error && ::fsync(fd) != 0) {
        error = last_error();
    }
    if (::close(fd) != 0 && !error) {
        error = last_error();
    }
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = last_error();
    }
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

} // namespace dass42
