// What dass42-csv says of its destinations at the end of a run, for each
// way each can end: saved, failed, failed leaving a copy, saved with its
// directory unflushed, found to be another's file, or never asked for;
// and what it says when no file made a row.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "skeleton/program.hpp"
#include "support.hpp"
#include "tabulate/destinations.hpp"
#include "tabulate/options.hpp"

namespace dass42::test {
namespace {

// What was said, each line after the program's name.
std::string said(const std::ostringstream& err)
{
    // An empty stream gives an empty text, which is how a case expects that nothing was said.
    std::istringstream lines(err.str());
    std::string text;
    // getline drops each newline and the line below puts it back, so two messages stay two lines
    // and their order is compared as well.
    for (std::string line; std::getline(lines, line);) {
        // Cuts through the first colon and space only, so a later one, such as the one before the
        // reason in "could not save the table to t.csv: ...", stays in the text. Each line must
        // hold that pair, since the position found is used unchecked.
        text += line.substr(line.find(": ") + 2) + "\n";
    }
    return text;
}

// The error each failing commit below carries. It is defined before failed_why, which is made from
// it: within one file such constants are initialized in the order they are written.
const std::error_code failed = std::make_error_code(std::errc::io_error);
// The wording of a system error differs between platforms, so the expected messages are built from
// this text and not from a literal.
const std::string failed_why = failed.message();

// What the options name: -o's file, --report's file, --summary, and the
// files of --follow-up and --sav.
struct Named {
    // Empty where the table or the summary goes to standard output. The cases fill these fields by
    // position, so {"t.csv", "r.html", false, "f.csv"} names a table, a report and a follow-up
    // list; a changed order of fields would change what the cases mean.
    std::optional<std::string> output;
    std::optional<std::string> report;
    // Makes the first destination a summary instead of a table, in the messages too: "the summary
    // to s.txt".
    bool summary = false;
    std::optional<std::string> follow_up = std::nullopt;
    std::optional<std::string> sav = std::nullopt;
};

// Goes through destinations_for, as options would, with only the names and the summary varying; no
// input files are listed, since the tests supply the outcome themselves.
Destinations destinations_named(const Named& named)
{
    return destinations_for({.bom = false,
                             .summary = named.summary,
                             .output = named.output,
                             .report = named.report,
                             .follow_up = named.follow_up,
                             .sav = named.sav,
                             .files = {}});
}

// A commit with its file in place and no error. It also fills the slot of a destination that was
// not named, where nothing may be said of it.
Commit saved()
{
    return {.saved = {.in_place = true, .error = {}, .leftover = {}}, .is_the_file_of = std::nullopt};
}

// A commit whose file was not put in place. The leftover is empty, so the message must end at the
// reason, with no copy mentioned.
Commit not_saved()
{
    return {.saved = {.in_place = false, .error = failed, .leftover = {}}, .is_the_file_of = std::nullopt};
}

// The commits are made by hand and passed to report_commits, so failures that are hard to bring
// about on a real disk can be checked for their wording and for the result returned.
TEST(Destinations, EachCommitIsSaidWithWhatElseWasSaved)
{
    struct Case {
        std::string name;
        Named named;
        // One slot for each destination, in the order table or summary, report, follow-up list,
        // SPSS file. A case may give fewer: the slots left out are default commits, and belong to
        // destinations the case does not name.
        std::array<Commit, destination_count> made;
        std::string said;
        // What report_commits must return. A file that is in place but whose directory could not
        // be flushed counts as false too.
        bool every_one;
    };
    // A failure is followed by the named files that were saved. With the table on standard output
    // and only the report failing, no "was saved" part follows, as no other file was named; with
    // both files failing, there are two lines and neither has that part.
    const std::vector<Case> cases{
        {"the table to standard output, the report saved", {std::nullopt, "r.html"}, {saved(), saved()}, "", true},
        {"the table saved, no report", {"t.csv", std::nullopt}, {saved(), saved()}, "", true},
        {"the table failed, the report saved",
         {"t.csv", "r.html"},
         {not_saved(), saved()},
         "could not save the table to t.csv: " + failed_why + "; the report was saved to r.html\n",
         false},
        {"the table saved, the report failed",
         {"t.csv", "r.html"},
         {saved(), not_saved()},
         "could not save the report to r.html: " + failed_why + "; the table was saved to t.csv\n",
         false},
        {"both failed",
         {"s.txt", "r.html", true},
         {not_saved(), not_saved()},
         "could not save the summary to s.txt: " + failed_why + "\ncould not save the report to r.html: " + failed_why +
             "\n",
         false},
        {"the table to standard output, the report failed",
         {std::nullopt, "r\x1b.html"},
         {saved(), not_saved()},
         "could not save the report to r\\x1b.html: " + failed_why + "\n",
         false},
        {"the summary failed leaving a copy, no report",
         {"s.txt", std::nullopt, true},
         {Commit{.saved = {.in_place = false, .error = failed, .leftover = "s.txt.Ab12Cd"}, .is_the_file_of = {}},
          saved()},
         "could not save the summary to s.txt: " + failed_why + "; a copy remains as s.txt.Ab12Cd\n",
         false},
        {"the summary saved, its directory not flushed",
         {"s.txt", "r.html", true},
         {Commit{.saved = {.in_place = true, .error = failed, .leftover = {}}, .is_the_file_of = {}}, saved()},
         "summary saved to s.txt, but the directory could not be flushed: " + failed_why + "\n",
         false},
        {"the follow-up list failed, the table and the report saved",
         {"t.csv", "r.html", false, "f.csv"},
         {saved(), saved(), not_saved()},
         "could not save the follow-up list to f.csv: " + failed_why +
             "; the table was saved to t.csv; the report was saved to r.html\n",
         false},
        {"the report failed, the follow-up list saved, the table to standard output",
         {std::nullopt, "r.html", false, "f.csv"},
         {saved(), not_saved(), saved()},
         "could not save the report to r.html: " + failed_why + "; the follow-up list was saved to f.csv\n",
         false},
        {"the follow-up list's name the report's file but for case",
         {std::nullopt, "Study.csv", false, "study.CSV"},
         {saved(), saved(), Commit{.saved = {}, .is_the_file_of = report_destination}},
         "could not save the follow-up list to study.CSV: it is the file Study.csv, where the report was saved\n",
         false},
        {"the SPSS file failed, the table and the follow-up list saved",
         {"t.csv", std::nullopt, false, "f.csv", "s.sav"},
         {saved(), saved(), saved(), not_saved()},
         "could not save the SPSS file to s.sav: " + failed_why +
             "; the table was saved to t.csv; the follow-up list was saved to f.csv\n",
         false},
        {"the report failed, the SPSS file saved, the table to standard output",
         {std::nullopt, "r.html", false, std::nullopt, "s.sav"},
         {saved(), not_saved(), saved(), saved()},
         "could not save the report to r.html: " + failed_why + "; the SPSS file was saved to s.sav\n",
         false},
        {"the SPSS file's name the table's file but for case",
         {"Study.sav", std::nullopt, false, std::nullopt, "study.SAV"},
         {saved(), saved(), saved(), Commit{.saved = {}, .is_the_file_of = table_destination}},
         "could not save the SPSS file to study.SAV: it is the file Study.sav, where the table was saved\n",
         false},
        {"the report's name the table's file but for case",
         {"Study.html", "study.HTML"},
         {saved(), Commit{.saved = {}, .is_the_file_of = table_destination}},
         "could not save the report to study.HTML: it is the file Study.html, where the table was saved\n",
         false},
    };
    for (const Case& c : cases) {
        const Destinations to = destinations_named(c.named);
        std::ostringstream err;
        // This call also fills err, so it has to come before the comparison of the text.
        EXPECT_EQ(report_commits(err, to, c.made), c.every_one) << c.name;
        EXPECT_EQ(said(err), c.said) << c.name;
    }
}

// No file made a row: each file left as it was, or said not to have been
// written; a summary on standard output said not to have been written
// (a table's header was).
TEST(Destinations, NoRowIsSaidOnceForEveryDestination)
{
    struct Case {
        std::string name;
        Named named;
        // Whether a file was there before the run: true expects "t.csv is left as it was", false
        // expects "no table was written to t.csv".
        bool earlier_table;
        bool earlier_report;
        std::string said;
    };
    // The report named r\x.html holds one backslash. Where messages double it, the expected text
    // shows two; where they keep it, one.
    const std::vector<Case> cases{
        {"the table to standard output", {std::nullopt, std::nullopt}, false, false, ""},
        {"the summary to standard output",
         {std::nullopt, std::nullopt, true},
         false,
         false,
         "no file made a row; no summary was written\n"},
        {"an earlier table", {"t.csv", std::nullopt}, true, false, "no file made a row; t.csv is left as it was\n"},
        {"a new table and a new report",
         {"t.csv", "r.html"},
         false,
         false,
         "no file made a row; no table was written to t.csv; no report was written to r.html\n"},
        {"the summary to standard output, an earlier report",
         {std::nullopt, "r\\x.html", true},
         false,
         true,
         backslash_in_messages() == Backslash::doubled
             ? "no file made a row; no summary was written; r\\\\x.html is left as it was\n"
             : "no file made a row; no summary was written; r\\x.html is left as it was\n"},
        {"a new follow-up list beside the table on standard output",
         {std::nullopt, std::nullopt, false, "f.csv"},
         false,
         false,
         "no file made a row; no follow-up list was written to f.csv\n"},
        {"a new SPSS file beside the table on standard output",
         {std::nullopt, std::nullopt, false, std::nullopt, "s.sav"},
         false,
         false,
         "no file made a row; no SPSS file was written to s.sav\n"},
        {"a new summary, an earlier report",
         {"s.txt", "r.html", true},
         false,
         true,
         "no file made a row; no summary was written to s.txt; r.html is left as it was\n"},
    };
    for (const Case& c : cases) {
        Destinations to = destinations_named(c.named);
        // Set by hand after the destinations are built, so no file has to exist on disk. The
        // follow-up list and the SPSS file keep the value they were built with, and their cases
        // expect them to be new.
        to.each.at(table_destination).earlier = c.earlier_table;
        to.each.at(report_destination).earlier = c.earlier_report;
        std::ostringstream err;
        abandon_for_no_row(err, to);
        EXPECT_EQ(said(err), c.said) << c.name;
    }
}

// What is made for a destination that cannot be saved (an SPSS file whose
// strings SPSS cannot hold) is refused at the commit: its file is left as
// it was, the others are saved, and the message says why and which were.
TEST(Destinations, AFileRefusedAtTheCommitIsLeftAsItWas)
{
    const ScratchDir dir;
    // Gives the refused destination earlier contents, so that a file left alone can be told from
    // one emptied or replaced.
    write_file(dir / "s.sav", "earlier study");
    // The names as a user types them, in the folder the run is in.
    const std::filesystem::path was = std::filesystem::current_path();
    // With the run inside the scratch directory, the short names t.csv and s.sav reach its files,
    // and the message can be compared without a path that differs from run to run.
    std::filesystem::current_path(dir.path);
    Destinations to = destinations_named(
        {.output = "t.csv", .report = std::nullopt, .summary = false, .follow_up = std::nullopt, .sav = "s.sav"});
    std::ostringstream err;
    const std::optional<int> refused = open_destinations(err, to, {});
    put(to, table_destination, "the table");
    // Contents are handed over before the refusal, so the test also shows that what was already
    // put does not reach s.sav.
    put(to, spss_destination, "part of a study");
    // Has to come before the commit, which is where the refusal takes effect; the error given here
    // is the reason the message must state.
    refuse_at_commit(to, spss_destination, std::make_error_code(std::errc::value_too_large));
    const bool saved = commit_destinations(err, to);
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before later tests run.
    std::filesystem::current_path(was);
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_FALSE(saved);
    EXPECT_EQ(said(err),
              "could not save the SPSS file to s.sav: " + std::make_error_code(std::errc::value_too_large).message() +
                  "; the table was saved to t.csv\n");
    EXPECT_EQ(read_file(dir / "t.csv"), "the table");
    EXPECT_EQ(read_file(dir / "s.sav"), "earlier study");
    // The exact list shows that the refused file leaves no temporary file or copy beside the two.
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"s.sav", "t.csv"}));
}

} // namespace
} // namespace dass42::test
