#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.hpp"
#include "posix/replace_file.hpp"
#include "report/participant.hpp"
#include "tabulate/csv_table.hpp"
#include "tabulate/options.hpp"
#include "tabulate/record_check.hpp"

namespace {

constexpr int misused = 2;
constexpr std::string_view standard_input = "-";

void print_usage(std::ostream& out)
{
    out << "Usage: dass42-csv [-o FILE | --output=FILE] [FILE...]\n"
           "       dass42-csv --help | --version\n"
           "\n"
           "Turns result files saved by dass42 into one CSV table: a header row, then\n"
           "a row for each FILE that is, byte for byte, a record dass42 wrote, with\n"
           "its details, its 42 answers, its totals and their bands. FILE - or no\n"
           "FILE at all reads standard input. A file that is no such record is named\n"
           "on standard error and gets no row.\n"
           "\n"
           "  -o, --output=FILE  write the table to FILE, replaced whole and private to\n"
           "                     you, instead of to standard output\n"
           "\n"
           "Exit status:\n"
           "  0  every file made a row and the table was written\n"
           "  1  a file was refused, or the table (or this usage, or the version)\n"
           "     could not be written\n"
           "  2  an option was not understood, or FILE of -o is not a regular file\n"
           "\n"
           "See dass42-csv(1).\n";
}

// Every failure is reported as one line: the program, what failed, why.
void report(std::string_view what, std::string_view why)
{
    std::cerr << "dass42-csv: " << what << ": " << why << '\n';
}

void report_misuse(std::string_view what)
{
    std::cerr << "dass42-csv: " << what << "\nTry 'dass42-csv --help' for more information.\n";
}

// Reads the named file, or standard input for "-", and adds its row to
// the table if it is a record; otherwise says why it is none. `bytes` is
// the buffer every file is read into, kept between files.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool tabulate(const std::string& name, std::string& table, std::string& bytes)
{
    const bool is_standard_input = name == standard_input;
    const dass42::Opened opened =
        is_standard_input ? dass42::Opened{.fd = STDIN_FILENO, .error = {}} : dass42::open_to_read(name);
    if (opened.error) {
        report(dass42::escape_controls(name), opened.error.message());
        return false;
    }
    bytes.clear();
    // One byte more than the largest record tells a longer file apart
    // without reading it whole.
    const std::error_code error = dass42::read_up_to(opened.fd, bytes, dass42::largest_record_size() + 1);
    if (!is_standard_input) {
        ::close(opened.fd);
    }
    if (error) {
        report(dass42::escape_controls(name), error.message());
        return false;
    }
    const dass42::Checked checked = dass42::check_record(bytes);
    if (!checked.record) {
        report(dass42::escape_controls(name), checked.refusal);
        return false;
    }
    dass42::append_row(table, name, *checked.record);
    return true;
}

// Writes the whole table where it goes: standard output, or the file,
// replaced whole as dass42 replaces its result file.
bool put(const std::string& table, const std::optional<std::string>& output)
{
    if (!output) {
        std::error_code error = dass42::write_all(STDOUT_FILENO, table);
        if (::close(STDOUT_FILENO) != 0 && !error) {
            error = dass42::last_error();
        }
        if (error) {
            report("could not write to standard output", error.message());
        }
        return !error;
    }
    const dass42::Replacement saved = dass42::replace_file(*output, table);
    if (saved.in_place && saved.error) {
        report("table saved to " + dass42::escape_controls(*output) + ", but the directory could not be flushed",
               saved.error.message());
    } else if (saved.error) {
        report("could not save the table to " + dass42::escape_controls(*output),
               saved.error.message() +
                   (saved.leftover.empty() ? "" : "; a copy remains as " + dass42::escape_controls(saved.leftover)));
    }
    return saved.in_place && !saved.error;
}

// A file to be replaced must be a regular file, or nothing yet: as root,
// -o /dev/null must never replace the device.
bool replaceable(const std::string& output)
{
    struct stat info {};
    return ::lstat(output.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

int run(int argc, char** argv)
{
    // A reader gone away is then a failed write, reported as such.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
    dass42::Options options = dass42::parse_options(argc, argv);
    if (!options.misuse.empty()) {
        report_misuse(options.misuse);
        return misused;
    }
    if (options.help || options.version) {
        std::string text;
        if (options.help) {
            std::ostringstream usage;
            print_usage(usage);
            text = usage.str();
        } else {
            text = "dass42-csv " DASS42_VERSION "\n";
        }
        return put(text, std::nullopt) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (options.output && !replaceable(*options.output)) {
        report(dass42::escape_controls(*options.output), "not a regular file; it is left as it is");
        return misused;
    }
    if (options.files.empty()) {
        options.files.emplace_back(standard_input);
    }
    std::string table;
    dass42::append_header(table);
    std::string bytes;
    bool every_file_a_row = true;
    for (const std::string& name : options.files) {
        every_file_a_row = tabulate(name, table, bytes) && every_file_a_row;
    }
    const bool written = put(table, options.output);
    return every_file_a_row && written ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "dass42-csv: out of memory\n";
    }
    return EXIT_FAILURE;
}
