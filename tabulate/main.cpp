/*
 * Runs dass42-csv from command line to exit status. The options are parsed and checked against
 * each other, the moment of making is settled and the destinations are opened, all before a file
 * is read, so an early return has read nothing. Reading then fills one Study and sends the table's
 * rows out as it goes; put_study makes the rest from the finished Study. Committing the
 * destinations comes last, and the exit status joins the results of reading, closing standard
 * output and committing.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "tabulate/destinations.hpp"
#include "tabulate/inputs.hpp"
#include "tabulate/options.hpp"
#include "tabulate/provenance.hpp"
#include "tabulate/statements.hpp"
#include "tabulate/study_reading.hpp"
#include "tabulate/study_report.hpp"
#include "tabulate/summary.hpp"

namespace {

// DASS42_VERSION has to be a string literal, as it is joined to its neighbours when compiled. The
// SPSS writer reads the version from the last word of this text, so "1.1.0" after the final blank
// gives 1, 1 and 0.
constexpr std::string_view program_and_version = "dass42-csv " DASS42_VERSION;
constexpr std::string_view version_text = "dass42-csv " DASS42_VERSION "\n";

// When the report and the SPSS file are made: now, or the moment
// SOURCE_DATE_EPOCH names, so that either can be made twice alike; none,
// said, where it names none.
std::optional<dass42::Moment> moment_of_making()
{
    const char* const fixed = std::getenv("SOURCE_DATE_EPOCH");
    // Only an unset variable means now. One that is set but empty is not null, and
    // source_date_epoch refuses it.
    if (fixed == nullptr) {
        return dass42::moment_now();
    }
    const std::optional<dass42::Moment> moment = dass42::source_date_epoch(fixed);
    if (!moment) {
        dass42::report({"SOURCE_DATE_EPOCH ", dass42::Outside{fixed}},
                       {"not a whole number of seconds since 1970-01-01 00:00 UTC; nothing is read"});
    }
    return moment;
}

// What the options ask that cannot be done, said: the status for misuse.
std::optional<int> misuse_of(const dass42::Options& options)
{
    if (options.bom && (options.summary || options.items)) {
        // The mark is for a spreadsheet that reads the table.
        dass42::report_misuse(
            {"option '--bom' goes with the table, not with '", options.summary ? "--summary" : "--items", "'"});
        return dass42::misused;
    }
    // Only the table goes to standard output: the others are files.
    struct FileOption {
        std::string_view option;
        std::string_view what;
        // A reference into options, which outlives the loop, so no name is copied.
        const std::optional<std::string>& file;
    };
    for (const FileOption& named : {FileOption{"--report", "a report", options.report},
                                    FileOption{"--follow-up", "a follow-up list", options.follow_up},
                                    FileOption{"--sav", "an SPSS file", options.sav}}) {
        // An option that was not given is an empty optional, which equals no name and passes.
        if (named.file == dass42::standard_input_name) {
            dass42::report_misuse(
                {"option '", named.option, "' names a file; ", named.what, " is not written to standard output"});
            return dass42::misused;
        }
    }
    return std::nullopt;
}

// What the study of one participant or more makes, put where it goes:
// the summary and the statements' figures (the table's rows went out as
// they were read), the report, the follow-up list and the SPSS file.
void put_study(dass42::Destinations& to, const dass42::Options& options, dass42::Study& study, dass42::Moment made,
               std::size_t files_given)
{
    if (options.summary) {
        dass42::put(to, dass42::table_destination, dass42::summary_text(study.tally));
    }
    if (options.items) {
        // The newline parts the two sets of figures when both are asked for; with --items alone
        // the piece is empty.
        dass42::put(to, dass42::table_destination, options.summary ? "\n" : "");
        dass42::put(to, dass42::table_destination, dass42::statements_text(study.tally));
    }
    // Comes before the report and the list, so that both are made from the same order.
    dass42::order_follow_up(study.follow_up);
    if (options.report) {
        const dass42::Provenance provenance =
            dass42::provenance(made, program_and_version, files_given, study.tally.refused_files, study.period);
        dass42::put(to, dass42::report_destination,
                    dass42::study_report(study.tally, study.follow_up, study.refused, provenance));
    }
    if (options.follow_up) {
        dass42::put(to, dass42::follow_up_destination, dass42::follow_up_table(study, options));
    }
    if (options.sav) {
        // Asked before a byte is put, because the strings' widths stand in the dictionary at the
        // head of the file. If one does not fit, only the refusal is handed over, and the commit
        // still follows for the other files.
        if (dass42::spss_strings_fit(study.cases)) {
            // The writer calls this once for each piece, when at least 64 KiB have gathered and
            // once at the end, and keeps neither the function nor the piece.
            dass42::write_spss_file(study.cases, {.product = program_and_version, .made = dass42::local_clock(made)},
                                    [&](std::string_view piece) { dass42::put(to, dass42::spss_destination, piece); });
        } else {
            dass42::refuse_at_commit(to, dass42::spss_destination, dass42::spss_string_too_long());
        }
    }
}

int run(const std::vector<std::string>& arguments)
{
    const dass42::Answered asked = dass42::answer_command_line(arguments, {.options = dass42::csv_options,
                                                                           .help = dass42::csv_help,
                                                                           .version = dass42::csv_version,
                                                                           .usage = dass42::csv_usage,
                                                                           .version_text = version_text,
                                                                           .takes_operands = true});
    if (asked.status) {
        return *asked.status;
    }
    dass42::Options options = dass42::options_from(asked.command);
    if (const std::optional<int> misused = misuse_of(options)) {
        return *misused;
    }
    // From here on there is at least one name, and no FILE at all takes the same path as standard
    // input named outright.
    if (options.files.empty()) {
        options.files.emplace_back(dass42::standard_input_name);
    }
    // Only the report and the SPSS file hold the moment. Without them a zero stands in, so a
    // SOURCE_DATE_EPOCH that names no moment does not stop a run that makes only the table.
    const std::optional<dass42::Moment> made = options.report || options.sav ? moment_of_making() : dass42::Moment{0};
    if (!made) {
        return dass42::misused;
    }
    const std::vector<dass42::FileToRead> files = dass42::files_to_read(options.files);
    dass42::Destinations to = dass42::destinations_for(options);
    if (const std::optional<int> refused = dass42::open_destinations(dass42::error_output(), to, files)) {
        return *refused;
    }
    dass42::Study study;
    const bool every_file_a_row = dass42::read_every_file(files, options, to, study);
    // Not the same question as every_file_a_row: with one file refused out of ten, the other nine
    // are still put and committed, and the status is failure.
    const bool any_row = study.tally.participants > 0;
    if (!any_row) {
        dass42::abandon_for_no_row(dass42::error_output(), to);
    }
    if (any_row) {
        put_study(to, options, study, *made, files.size());
    }
    // Both results are worked out before the return joins them, so a failure on standard output
    // does not keep the files from being committed. With --output the table did not go to the
    // screen, and there is nothing to close. After abandon_for_no_row, any_row is false and the
    // commit is skipped.
    const bool shown = options.output || dass42::close_standard_output(to.screen);
    const bool saved = any_row && dass42::commit_destinations(dass42::error_output(), to);
    return every_file_a_row && shown && saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    return dass42::program_main("dass42-csv", argc, argv, run);
}
