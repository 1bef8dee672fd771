#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.hpp"
#include "platform/system.hpp"
#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "skeleton/streams.hpp"
#include "tabulate/csv_table.hpp"
#include "tabulate/options.hpp"
#include "tabulate/record_check.hpp"
#include "tabulate/summary.hpp"
#include "tabulate/wildcards.hpp"

namespace {

constexpr std::string_view version_text = "dass42-csv " DASS42_VERSION "\n";

constexpr std::string_view standard_input = "-";

constexpr std::string_view usage = "Usage: dass42-csv [-o FILE | --output=FILE] [--bom | --summary] [FILE...]\n"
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
                                   "      --bom          start the table with a UTF-8 byte-order mark, which\n"
                                   "                     Excel needs to read it as UTF-8\n"
                                   "      --summary      write the study's figures instead of the table: how\n"
                                   "                     many took part, each subscale's mean, deviation,\n"
                                   "                     median, range and Cronbach's alpha, and how many\n"
                                   "                     fall in each band\n"
                                   "\n"
                                   "Exit status:\n"
                                   "  0  every file made a row and the table (or the summary) was written\n"
                                   "  1  a file was refused; or no file made a row, and FILE of -o is left as\n"
                                   "     it was; or the table (the summary, this usage, or the version) could\n"
                                   "     not be written\n"
                                   "  2  an option was not understood, or FILE of -o is not a regular file or\n"
                                   "     is one of the files to read: it is left as it is, and nothing is read\n"
                                   "\n"
                                   "See dass42-csv(1).\n";

// A file to read, as named on the command line or by a pattern it
// matched; a pattern that matched nothing stays, to be reported as a name
// that leads nowhere is.
struct FileToRead {
    std::string name;
    bool matched_nothing = false;
};

// The files the arguments name, in their order: where the shell leaves
// wildcards to the program (Windows), each pattern's names in its place.
std::vector<FileToRead> files_to_read(const std::vector<std::string>& arguments)
{
    std::vector<FileToRead> files;
    for (const std::string& argument : arguments) {
        if (dass42::shell_expands_wildcards() || argument == standard_input || !dass42::holds_wildcards(argument)) {
            files.push_back({.name = argument});
            continue;
        }
        const std::vector<std::string> names = dass42::expand_wildcards(argument);
        if (names.empty()) {
            files.push_back({.name = argument, .matched_nothing = true});
        }
        for (const std::string& name : names) {
            files.push_back({.name = name});
        }
    }
    return files;
}

// Reads the named file, or standard input for "-", and gives its record
// if it is one; otherwise says why it is none. `bytes` is the buffer every
// file is read into, kept between files.
std::optional<dass42::Record> read_record(const std::string& name, std::string& bytes)
{
    const bool is_standard_input = name == standard_input;
    const dass42::Opened opened = is_standard_input ? dass42::Opened{.file = dass42::standard_input(), .error = {}}
                                                    : dass42::open_to_read(dass42::path_from_utf8(name));
    if (opened.error) {
        dass42::report({dass42::Outside{name}}, {opened.error.message()});
        return std::nullopt;
    }
    bytes.clear();
    // One byte more than the largest record tells a longer file apart
    // without reading it whole.
    const std::error_code error = dass42::read_up_to(opened.file, bytes, dass42::largest_record_size() + 1);
    if (!is_standard_input) {
        static_cast<void>(dass42::close_file(opened.file));
    }
    if (error) {
        dass42::report({dass42::Outside{name}}, {error.message()});
        return std::nullopt;
    }
    const dass42::Checked checked = dass42::check_record(bytes);
    if (!checked.refusal.empty()) {
        dass42::report({dass42::Outside{name}}, {checked.refusal});
    }
    return checked.record;
}

// Where the table goes as its rows are made: standard output, each row
// as it is made, or the file -o names, which takes the table's place once
// it is whole.
struct Destination {
    std::optional<std::string> output;
    std::string_view what = "table"; // what is written, in messages: the table or the summary
    bool earlier = false;            // a file stood at output's name
    dass42::ReplacementFile file;
    dass42::FileOutput screen{dass42::standard_output()};
};

void put(Destination& to, std::string_view text)
{
    if (to.output) {
        static_cast<void>(dass42::write_replacement(to.file, text));
    } else {
        to.screen.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        to.screen.pubsync();
    }
}

// Puts the table in the -o file's place. A run that made no row leaves
// the earlier table as it was: a header alone replacing it would lose a
// study's table to a mistyped name.
bool finish_output(Destination& to, bool any_row)
{
    if (!any_row) {
        dass42::abandon_replacement(to.file);
        if (to.earlier) {
            dass42::report({"no file made a row; ", dass42::Outside{*to.output}, " is left as it was"});
        } else {
            dass42::report({"no file made a row; no ", to.what, " was written to ", dass42::Outside{*to.output}});
        }
        return false;
    }
    const std::string could_not_save = "could not save the " + std::string(to.what) + " to ";
    const std::string saved = std::string(to.what) + " saved to ";
    return dass42::report_save(dass42::error_output(), {.could_not_save = could_not_save, .saved = saved}, *to.output,
                               dass42::commit_replacement(to.file));
}

// Whether output is one of the files to read, by whatever name: replacing
// it would destroy a participant's record with the table. Each is looked
// at by what its name opens, a pattern that matched nothing too, so that
// no spelling the expansion misreads can hide a record from the check.
bool reads_from(const std::filesystem::path& output, const std::vector<FileToRead>& files)
{
    const std::optional<dass42::FileId> replaced = dass42::file_id(output);
    if (!replaced) {
        return false;
    }
    return std::any_of(files.begin(), files.end(), [&](const FileToRead& file) {
        return (file.name == standard_input ? dass42::file_id(dass42::standard_input())
                                            : dass42::file_id(dass42::path_from_utf8(file.name))) == replaced;
    });
}

// Opens -o's file to take the table, unless what stands at its name may
// not be replaced; then the exit status, the reason said.
std::optional<int> open_output(Destination& to, const std::vector<FileToRead>& files)
{
    const dass42::Outside shown{*to.output};
    const std::filesystem::path output = dass42::path_from_utf8(*to.output);
    // A link the user names is not what they meant to replace; say
    // where it leads, which they may have meant.
    const dass42::StandingFile standing = dass42::what_stands_at(output);
    to.earlier = standing.kind != dass42::FileKind::none;
    if (standing.kind == dass42::FileKind::symbolic_link) {
        if (standing.link_target.empty()) {
            dass42::report({shown}, {"a symbolic link; it is left as it is"});
        } else {
            dass42::report({shown},
                           {"a symbolic link to ", dass42::Outside{standing.link_target}, "; it is left as it is"});
        }
        return dass42::misused;
    }
    // What no save may replace (a device, as root: -o /dev/null) is
    // refused like a misuse, before anything is read or opened.
    if (dass42::replacement_refusal(output)) {
        dass42::report({shown}, {"not a regular file; it is left as it is"});
        return dass42::misused;
    }
    if (reads_from(output, files)) {
        dass42::report({shown}, {"is one of the files to read; it is left as it is"});
        return dass42::misused;
    }
    to.file = dass42::open_replacement(output, dass42::LinkAtTarget::refused);
    if (to.file.error) {
        dass42::report({"could not save the ", to.what, " to ", shown}, {to.file.error.message()});
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

// Reads every file in turn, each record counted into the study and, for
// the table, its row put out as it is made; whether every file was one.
bool read_every_file(const std::vector<FileToRead>& files, const dass42::Options& options, Destination& to,
                     dass42::StudyTally& study)
{
    std::string row;
    if (options.bom) {
        // What Excel needs to read a CSV file as UTF-8 rather than in the
        // system's code page.
        row = "\xEF\xBB\xBF";
    }
    if (!options.summary) {
        dass42::append_header(row);
        put(to, row);
    }
    std::string bytes;
    bool every_file_a_row = true;
    for (const FileToRead& file : files) {
        if (file.matched_nothing) {
            dass42::report({dass42::Outside{file.name}}, {"No such file or directory"});
        }
        const std::optional<dass42::Record> record =
            file.matched_nothing ? std::nullopt : read_record(file.name, bytes);
        every_file_a_row = every_file_a_row && record;
        if (!record) {
            continue;
        }
        dass42::add_record(study, *record);
        if (!options.summary) {
            row.clear();
            dass42::append_row(row, file.name, *record);
            put(to, row);
        }
    }
    return every_file_a_row;
}

int run(const std::vector<std::string>& arguments)
{
    const dass42::Answered asked = dass42::answer_command_line(arguments, {.options = dass42::csv_options,
                                                                           .help = dass42::csv_help,
                                                                           .version = dass42::csv_version,
                                                                           .usage = usage,
                                                                           .version_text = version_text,
                                                                           .takes_operands = true});
    if (asked.status) {
        return *asked.status;
    }
    dass42::Options options = dass42::options_from(asked.command);
    if (options.bom && options.summary) {
        // The mark is for a spreadsheet that reads the table.
        dass42::report_misuse({"option '--bom' goes with the table, not with '--summary'"});
        return dass42::misused;
    }
    if (options.files.empty()) {
        options.files.emplace_back(standard_input);
    }
    const std::vector<FileToRead> files = files_to_read(options.files);
    Destination to{.output = options.output, .what = options.summary ? "summary" : "table", .file = {}};
    if (to.output) {
        if (const std::optional<int> refused = open_output(to, files)) {
            return *refused;
        }
    }
    dass42::StudyTally study;
    const bool every_file_a_row = read_every_file(files, options, to, study);
    const bool any_row = study.participants > 0;
    if (options.summary && any_row) {
        put(to, dass42::summary_text(study));
    }
    if (options.summary && !any_row && !to.output) {
        dass42::report({"no file made a row; no summary was written"});
    }
    const bool written = to.output ? finish_output(to, any_row) : dass42::close_standard_output(to.screen);
    return every_file_a_row && written ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    return dass42::program_main("dass42-csv", argc, argv, run);
}
