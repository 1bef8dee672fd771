#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "characters/characters.hpp"
#include "platform/replace_file.hpp"
#include "platform/system.hpp"
#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "skeleton/streams.hpp"
#include "tabulate/csv_table.hpp"
#include "tabulate/options.hpp"
#include "tabulate/record_check.hpp"
#include "tabulate/study_report.hpp"
#include "tabulate/summary.hpp"
#include "tabulate/wildcards.hpp"

namespace {

constexpr std::string_view version_text = "dass42-csv " DASS42_VERSION "\n";

constexpr std::string_view standard_input = "-";

constexpr std::string_view usage = "Usage: dass42-csv [-o FILE | --output=FILE] [--bom | --summary] [--report=FILE]\n"
                                   "                  [FILE...]\n"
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
                                   "      --report=FILE  also write the study on one page, in HTML, to FILE,\n"
                                   "                     replaced whole and private to you: the figures, a\n"
                                   "                     chart of each subscale, and who has a Severe or\n"
                                   "                     Extremely Severe band, by name\n"
                                   "\n"
                                   "Exit status:\n"
                                   "  0  every file made a row, and the table (or the summary) and the report\n"
                                   "     were written\n"
                                   "  1  a file was refused; or no file made a row, and the files of -o and\n"
                                   "     --report are left as they were; or the table (the summary, the\n"
                                   "     report, this usage, or the version) could not be written\n"
                                   "  2  an option was not understood, or FILE of -o or of --report is not a\n"
                                   "     regular file, is one of the files to read, or both name one file:\n"
                                   "     each is left as it is, and nothing is read\n"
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
// it is whole. The report's file is one too, made at the end.
struct Destination {
    std::optional<std::string> output;
    std::string_view what = "table"; // what is written, in messages: the table, the summary or the report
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

// What became of a file destination when no file made a row: it is left
// as it was, since a header alone, or a study of nobody, replacing it
// would lose a study's work to a mistyped name.
std::string left_alone(const Destination& to)
{
    const std::string shown = dass42::escaped_for_message(*to.output, dass42::backslash_in_messages());
    return to.earlier ? shown + " is left as it was" : "no " + std::string(to.what) + " was written to " + shown;
}

// Says, once, that no file made a row and what became of each
// destination; an earlier file at any of them is left as it was.
void report_no_row(Destination& to, Destination& report_to, bool summary)
{
    std::vector<std::string> phrases;
    for (Destination* destination : {&to, &report_to}) {
        if (destination->output) {
            dass42::abandon_replacement(destination->file);
            phrases.push_back(left_alone(*destination));
        } else if (destination == &to && summary) {
            phrases.emplace_back("no summary was written");
        }
    }
    if (phrases.empty()) {
        return;
    }
    std::string said = "no file made a row";
    for (const std::string& phrase : phrases) {
        said += "; " + phrase;
    }
    dass42::report({said});
}

dass42::SaveWords words_for(const Destination& to, std::string_view besides, std::string& could_not_save,
                            std::string& saved)
{
    could_not_save = "could not save the " + std::string(to.what) + " to ";
    saved = std::string(to.what) + " saved to ";
    return {.could_not_save = could_not_save, .saved = saved, .besides = besides};
}

// "; the table was saved to T": said beside the other's failure, so that
// the message tells which was saved and which was not.
std::string also_saved(const Destination& to, const dass42::Replacement& save)
{
    if (!to.output || !save.in_place) {
        return {};
    }
    return "; the " + std::string(to.what) + " was saved to " +
           dass42::escaped_for_message(*to.output, dass42::backslash_in_messages());
}

// Whether the two names are one file: the same once made absolute and
// normal, whether they exist or not, or, where both exist, one file by
// two names.
bool same_file(const std::string& one, const std::string& other)
{
    const std::filesystem::path one_path = dass42::path_from_utf8(one);
    const std::filesystem::path other_path = dass42::path_from_utf8(other);
    std::error_code error;
    const std::filesystem::path one_absolute = std::filesystem::absolute(one_path, error).lexically_normal();
    const std::filesystem::path other_absolute = std::filesystem::absolute(other_path, error).lexically_normal();
    if (!error && one_absolute == other_absolute) {
        return true;
    }
    const std::optional<dass42::FileId> one_id = dass42::file_id(one_path);
    return one_id && one_id == dass42::file_id(other_path);
}

// Puts each file destination in its place, -o's first, and says what
// failed; whether every one was saved.
bool commit_files(Destination& to, Destination& report_to)
{
    const dass42::Replacement output_saved = to.output
                                                 ? dass42::commit_replacement(to.file)
                                                 : dass42::Replacement{.in_place = true, .error = {}, .leftover = {}};
    // Names that only a letter's case tells apart are one file where the
    // file system ignores case (Windows', macOS's), which shows only once
    // the first is saved: the report must not replace the table.
    if (to.output && report_to.output && output_saved.in_place && same_file(*to.output, *report_to.output)) {
        dass42::abandon_replacement(report_to.file);
        std::string could_not_save;
        std::string saved;
        // The table's own directory flush may still have failed.
        static_cast<void>(dass42::report_save(dass42::error_output(), words_for(to, {}, could_not_save, saved),
                                              *to.output, output_saved));
        dass42::report({"could not save the report to ", dass42::Outside{*report_to.output}},
                       {"it is the file ", dass42::Outside{*to.output}, ", where the ", to.what, " was saved"});
        return false;
    }
    const dass42::Replacement report_saved = report_to.output
                                                 ? dass42::commit_replacement(report_to.file)
                                                 : dass42::Replacement{.in_place = true, .error = {}, .leftover = {}};
    const std::string output_besides = also_saved(report_to, report_saved);
    const std::string report_besides = also_saved(to, output_saved);
    std::string could_not_save;
    std::string saved;
    bool every_one = true;
    if (to.output) {
        every_one = dass42::report_save(dass42::error_output(), words_for(to, output_besides, could_not_save, saved),
                                        *to.output, output_saved);
    }
    if (report_to.output) {
        every_one =
            dass42::report_save(dass42::error_output(), words_for(report_to, report_besides, could_not_save, saved),
                                *report_to.output, report_saved) &&
            every_one;
    }
    return every_one;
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

// Whether what stands at the destination's name may be replaced, and it
// is none of the files to read; else the exit status, the reason said.
std::optional<int> refusal(Destination& to, const std::vector<FileToRead>& files)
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
    return std::nullopt;
}

// Opens the destination's file to take what is written, or says why not:
// the exit status.
std::optional<int> open_output(Destination& to)
{
    to.file = dass42::open_replacement(dass42::path_from_utf8(*to.output), dass42::LinkAtTarget::refused);
    if (to.file.error) {
        dass42::report({"could not save the ", to.what, " to ", dass42::Outside{*to.output}},
                       {to.file.error.message()});
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

// Checks both file destinations before either is opened, then opens them,
// -o's first: nothing is read unless both can take what is made.
std::optional<int> open_destinations(Destination& to, Destination& report_to, const std::vector<FileToRead>& files)
{
    for (Destination* destination : {&to, &report_to}) {
        if (destination->output) {
            if (const std::optional<int> refused = refusal(*destination, files)) {
                return refused;
            }
        }
    }
    if (to.output && report_to.output && same_file(*to.output, *report_to.output)) {
        dass42::report({dass42::Outside{*report_to.output}},
                       {"is also the file of '--output'; both are left as they are"});
        return dass42::misused;
    }
    for (Destination* destination : {&to, &report_to}) {
        if (destination->output) {
            if (const std::optional<int> failed = open_output(*destination)) {
                dass42::abandon_replacement(to.file);
                return failed;
            }
        }
    }
    return std::nullopt;
}

// What reading the files made: the study's sums, and for the report the
// participants it is to name.
struct Study {
    dass42::StudyTally tally;
    std::vector<dass42::FollowUp> follow_up;
};

// Reads every file in turn, each record counted into the study and, for
// the table, its row put out as it is made; whether every file was one.
bool read_every_file(const std::vector<FileToRead>& files, const dass42::Options& options, Destination& to,
                     Study& study)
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
        dass42::add_record(study.tally, *record);
        if (options.report) {
            if (std::optional<dass42::FollowUp> entry = dass42::follow_up_of(file.name, *record)) {
                study.follow_up.push_back(std::move(*entry));
            }
        }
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
    if (options.report == standard_input) {
        dass42::report_misuse({"option '--report' names a file; a report is not written to standard output"});
        return dass42::misused;
    }
    if (options.files.empty()) {
        options.files.emplace_back(standard_input);
    }
    const std::vector<FileToRead> files = files_to_read(options.files);
    Destination to{.output = options.output, .what = options.summary ? "summary" : "table", .file = {}};
    Destination report_to{.output = options.report, .what = "report", .file = {}};
    if (const std::optional<int> refused = open_destinations(to, report_to, files)) {
        return *refused;
    }
    Study study;
    const bool every_file_a_row = read_every_file(files, options, to, study);
    const bool any_row = study.tally.participants > 0;
    if (!any_row) {
        report_no_row(to, report_to, options.summary);
    }
    if (any_row && options.summary) {
        put(to, dass42::summary_text(study.tally));
    }
    if (any_row && report_to.output) {
        dass42::order_follow_up(study.follow_up);
        put(report_to, dass42::study_report(study.tally, study.follow_up));
    }
    const bool shown = to.output || dass42::close_standard_output(to.screen);
    const bool saved = any_row && commit_files(to, report_to);
    return every_file_a_row && shown && saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    return dass42::program_main("dass42-csv", argc, argv, run);
}
