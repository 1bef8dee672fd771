// dass42-csv over records the built dass42 saved, the same on every
// system: the rows, the options, standard input and the byte-order mark.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"
#include "tabulate/record_check.hpp"
#include "tabulate/spss_file.hpp"
#include "tabulate_support.hpp"

namespace dass42::test {
namespace {

// Rows as the table must hold them, written out from the records' totals
// and the band table: depression, anxiety, stress, each total then band.
TEST(Tabulate, RecordsSavedByDass42GiveTheirRowsInOrder)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    // Item k answered k mod 4: anxiety 19 is Severe at its upper bound.
    save_record(dir.path, "cycle.txt", answers("Cy Cle 2026-01-01", {1, 2, 3, 0}));
    save_record(dir.path, "threes.txt", answers("Tri Three 31/12/2026", {3}));
    // The largest record dass42 writes: each detail 256 four-byte
    // characters, 1,024 bytes, and every answer 3.
    std::string longest;
    for (int i = 0; i < 256; ++i) {
        longest += "\xF0\x9F\x98\x80";
    }
    save_record(dir.path, "largest.txt", answers(longest + " " + longest + " " + longest, {3}));
    const Finished finished = tabulate(dir.path, {"ones.txt", "mixed.txt", "cycle.txt", "threes.txt", "largest.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, "");
    EXPECT_EQ(finished.out,
              header +
                  "ones.txt,Ann,Lee,01/02/2015,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                  "1,1,1,1,1,1,14,14,14,Moderate,Moderate,Mild\n"
                  "mixed.txt,Zo\xC3\xAB,O'Neil,2026-12-16,0,3,2,3,2,1,3,0,2,2,1,2,2,0,2,2,2,1,2,1,2,0,1,2,1,2,1,1,2,1,"
                  "2,1,0,1,1,0,1,0,0,0,0,0,22,20,10,Severe,Extremely Severe,Normal\n"
                  "cycle.txt,Cy,Cle,2026-01-01,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,"
                  "1,2,3,0,1,2,21,19,23,Severe,Severe,Moderate\n"
                  "threes.txt,Tri,Three,31/12/2026,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,"
                  "3,3,3,3,3,3,3,3,3,42,42,42,Extremely Severe,Extremely Severe,Extremely Severe\n"
                  "largest.txt," +
                  longest + "," + longest + "," + longest +
                  ",3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,"
                  "42,42,42,Extremely Severe,Extremely Severe,Extremely Severe\n");
}

// A detail holding a comma or a double quote is quoted, the quote
// doubled; one a spreadsheet would run as a formula starts with a '.
TEST(Tabulate, DetailsAreQuotedAndNeverRunAsFormulas)
{
    const ScratchDir dir;
    save_record(dir.path, "quoted.txt", answers("O\"Neil,Jr -Smith @once", {0}));
    save_record(dir.path, "formula.txt", answers(R"(=HYPERLINK("x","y") +1 plain)", {0}));
    // A comma alone, a quote alone, and a file name that needs quoting.
    save_record(dir.path, "a,b.txt", answers("Smith,Jr O\"Neil plain", {0}));
    const Finished finished = tabulate(dir.path, {"quoted.txt", "formula.txt", "a,b.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    const std::string zeros =
        ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
        "Normal,Normal,Normal\n";
    EXPECT_EQ(finished.out, header + "quoted.txt,\"O\"\"Neil,Jr\",'-Smith,'@once" + zeros +
                                "formula.txt,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",'+1,plain" + zeros +
                                "\"a,b.txt\",\"Smith,Jr\",\"O\"\"Neil\",plain" + zeros);
}

// "-", or no file at all, is standard input; given twice, the second
// finds it already read, and empty.
TEST(Tabulate, StandardInputIsReadForADashOrNoFile)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const std::string record = read_file(dir / "ones.txt");
    const std::string& row = ones_row;
    const Finished none = tabulate(dir.path, {}, record);
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, header + "-" + row);
    const Finished twice = tabulate(dir.path, {"-", "ones.txt", "-"}, record);
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.out, header + "-" + row + "ones.txt" + row);
    EXPECT_EQ(twice.err, "dass42-csv: -: empty\n");
}

// Options are taken as GNU's getopt_long takes them, each case of which
// the options' own test tries in process; here, once through the built
// program: -o's file in its own word, after a file, and a long option
// abbreviated.
TEST(Tabulate, OptionsAreTakenAsTheGnuToolsTakeThem)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const Finished saved = tabulate(dir.path, {"ones.txt", "-ostudy.csv", "--b"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(read_file(dir / "study.csv"), "\xEF\xBB\xBF" + header + "ones.txt" + ones_row);
    const Finished refused = tabulate(dir.path, {"--help=x"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "dass42-csv: unrecognized option '--help=x'\nTry 'dass42-csv --help' for more information.\n");
}

// --bom starts the table, on standard output or in -o's file, with the
// UTF-8 byte-order mark Excel needs; without it there is none.
TEST(Tabulate, ByteOrderMarkStartsTheTableWhenAsked)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const std::string bom = "\xEF\xBB\xBF";
    const Finished shown = tabulate(dir.path, {"--bom", "ones.txt"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, bom + header + "ones.txt" + ones_row);
    const Finished saved = tabulate(dir.path, {"ones.txt", "--bom", "-o", "study.csv"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(read_file(dir / "study.csv"), bom + header + "ones.txt" + ones_row);
    EXPECT_EQ(tabulate(dir.path, {"ones.txt"}).out, header + "ones.txt" + ones_row);
}

// A table whose name is nearly as long as a folder allows is replaced
// run after run: its temporary's name is cut to fit.
TEST(Tabulate, TableWithALongNameIsReplacedRunAfterRun)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    std::string table(246, 't');
    table += ".csv";
    const std::string rows = header + "ones.txt" + ones_row;
    for (int run = 0; run < 2; ++run) {
        const Finished finished = tabulate(dir.path, {"-o", table, "ones.txt"});
        EXPECT_EQ(finished.status, 0) << run << ": " << finished.err;
        EXPECT_EQ(read_file(dir / table), rows) << run;
    }
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", table}));
}

// Records saved by release 1.0.0, kept as it saved them and never made
// again, give their known rows: a change of the record's format must go
// on reading them.
TEST(Tabulate, RecordsSavedByRelease100GiveTheirKnownRows)
{
    const Finished finished =
        tabulate(DASS42_FIXTURES "/records-1.0.0", {"band-edges-low.txt", "band-edges-middle.txt",
                                                    "band-edges-high.txt", "all-zero.txt", "all-three.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, "");
    EXPECT_EQ(finished.out, fixture("records-1.0.0.csv"));
}

// The fields of the summary's line that starts with `name`, split at
// blanks, a band's "2 (67%)" kept whole.
std::vector<std::string> summary_line(const std::string& summary, const std::string& name)
{
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name + " ")) {
            std::istringstream words(line.substr(name.size()));
            std::vector<std::string> fields;
            for (std::string word; words >> word;) {
                if (word.starts_with("(")) {
                    fields.back() += " " + word;
                } else {
                    fields.push_back(word);
                }
            }
            return fields;
        }
    }
    return {};
}

// A study's summary: the ones' record (every total 14) named twice makes
// two participants, the mixed one (22, 20 and 10) a third. Worked by hand:
// Depression 14, 22, 14: mean 16.67, deviation sqrt(64/3) = 4.62; Anxiety
// 14, 20, 14: mean 16, deviation sqrt(12) = 3.46; Stress 14, 10, 14: mean
// 12.67, deviation sqrt(16/3) = 2.31.
TEST(Tabulate, SummaryGivesTheStudysFiguresAndBands)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    const Finished finished = tabulate(dir.path, {"--summary", "ones.txt", "mixed.txt", "ones.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, "");
    EXPECT_TRUE(finished.out.starts_with("participants: 3\n")) << finished.out;
    const auto first_five = [&](const std::string& name) {
        std::vector<std::string> fields = summary_line(finished.out, name);
        fields.resize(5);
        return fields;
    };
    EXPECT_EQ(first_five("Depression"), (std::vector<std::string>{"16.67", "4.62", "14", "14", "22"}));
    EXPECT_EQ(first_five("Anxiety"), (std::vector<std::string>{"16.00", "3.46", "14", "14", "20"}));
    EXPECT_EQ(first_five("Stress"), (std::vector<std::string>{"12.67", "2.31", "14", "10", "14"}));
    const std::string none = "0 (0%)";
    EXPECT_EQ(summary_line(finished.out, "Normal"), (std::vector<std::string>{none, none, "1 (33%)"}));
    EXPECT_EQ(summary_line(finished.out, "Mild"), (std::vector<std::string>{none, none, "2 (67%)"}));
    EXPECT_EQ(summary_line(finished.out, "Moderate"), (std::vector<std::string>{"2 (67%)", "2 (67%)", none}));
    EXPECT_EQ(summary_line(finished.out, "Severe"), (std::vector<std::string>{"1 (33%)", none, none}));
    EXPECT_EQ(summary_line(finished.out, "Extremely Severe"), (std::vector<std::string>{none, "1 (33%)", none}));
}

// A file that is no record (one answer edited by hand) and a name that
// leads nowhere are named on standard error, counted in the summary and
// listed at the top of the report: nobody is left out of the figures
// without a word. The run ends with status 1.
TEST(Tabulate, RefusedFilesAreCountedInTheSummaryAndListedInTheReport)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "edited.txt", fixture("mixed.in"));
    std::string edited = read_file(dir / "edited.txt");
    const std::size_t answer = edited.find('\n', edited.find('\n', edited.find('\n') + 1) + 1) + 1;
    edited.at(answer) = edited.at(answer) == '0' ? '1' : '0';
    write_file(dir / "edited.txt", edited);
    const Finished finished =
        tabulate(dir.path, {"--summary", "--report=study.html", "ones.txt", "edited.txt", "missing.txt"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.out.starts_with("participants: 1\nrefused files: 2\n\n")) << finished.out;
    std::istringstream said(finished.err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2U) << finished.err;
    EXPECT_TRUE(lines.at(0).starts_with("dass42-csv: edited.txt: not a dass42 result file: ")) << lines.at(0);
    // In the system's own words, which differ from one to another.
    EXPECT_TRUE(lines.at(1).starts_with("dass42-csv: missing.txt: ")) << lines.at(1);
    const std::string report = read_file(dir / "study.html");
    EXPECT_NE(report.find("<h2>Refused files: 2</h2>"), std::string::npos);
    for (const std::string& line : lines) {
        const std::size_t name = line.find(": ") + 2;
        const std::size_t reason = line.find(": ", name) + 2;
        EXPECT_NE(report.find("<tr><td class=\"text\">" + line.substr(name, reason - 2 - name) +
                              "</td><td class=\"text\">" + line.substr(reason) + "</td></tr>"),
                  std::string::npos)
            << line << "\n"
            << report;
    }
    EXPECT_NE(report.find("<p>Participants: <strong>1</strong></p>"), std::string::npos);
}

// --items writes each statement's figures instead of the table; with
// --summary, after the summary and one empty line.
TEST(Tabulate, StatementsComeAloneOrAfterTheSummary)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    const Finished alone = tabulate(dir.path, {"--items", "ones.txt", "mixed.txt"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(alone.out.starts_with(" item")) << alone.out;
    const Finished both = tabulate(dir.path, {"--summary", "--items", "-o", "both.txt", "ones.txt", "mixed.txt"});
    EXPECT_EQ(both.status, 0) << both.err;
    const Finished summary = tabulate(dir.path, {"--summary", "ones.txt", "mixed.txt"});
    EXPECT_EQ(read_file(dir / "both.txt"), summary.out + "\n" + alone.out);
    std::size_t lines = 0;
    for (const char c : alone.out) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 43U);
}

// The follow-up list as a file is the table's own CSV holding only the
// rows of those the report follows up, in the report's order (the threes'
// record, Extremely Severe everywhere, before the mixed one, Extremely
// Severe on anxiety alone); with nobody to follow up, the header alone; a
// mark where --bom asks for one; beside the summary too.
TEST(Tabulate, FollowUpListIsTheTablesRowsOfThoseFollowedUp)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    save_record(dir.path, "threes.txt", answers("Tom\nLee\n02/03/2016", {3}));
    const Finished table = tabulate(dir.path, {"--follow-up=follow-up.csv", "ones.txt", "mixed.txt", "threes.txt"});
    EXPECT_EQ(table.status, 0) << table.err;
    const auto row_of = [&](const std::string& file) {
        const std::size_t at = table.out.find("\n" + file + ",") + 1;
        return table.out.substr(at, table.out.find('\n', at) + 1 - at);
    };
    EXPECT_EQ(read_file(dir / "follow-up.csv"), header + row_of("threes.txt") + row_of("mixed.txt"));

    const Finished nobody = tabulate(dir.path, {"--bom", "--follow-up=nobody.csv", "ones.txt"});
    EXPECT_EQ(nobody.status, 0) << nobody.err;
    EXPECT_EQ(read_file(dir / "nobody.csv"), "\xEF\xBB\xBF" + header);

    const Finished summary =
        tabulate(dir.path, {"--summary", "--report=r.html", "--follow-up=again.csv", "mixed.txt", "threes.txt"});
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_TRUE(summary.out.starts_with("participants: 2\n"));
    EXPECT_EQ(read_file(dir / "again.csv"), read_file(dir / "follow-up.csv"));
}

// The SPSS file holds a case for each row of the table, in its order,
// beside any other output: its header names the program and the cases'
// count (2, at byte 80), and from its dictionary on it is the file the
// writer makes of those records (only the moment of making, in the
// header, differs between runs).
TEST(Tabulate, SpssFileHoldsTheTablesRowsBesideAnyOtherOutput)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    write_file(dir / "empty.txt", "");
    SpssCases cases;
    for (const std::string name : {"mixed.txt", "ones.txt"}) {
        add_case(cases, name, *check_record(read_file(dir / name)).record);
    }
    const std::string expected =
        spss_file(cases, {.product = "dass42-csv " DASS42_VERSION, .made = {.year = 2027, .month = 1, .day = 5}});
    const std::string product = "$FL2@(#) SPSS DATA FILE dass42-csv " DASS42_VERSION;
    const std::string cases_count("\x02\x00\x00\x00", 4);
    for (const std::vector<std::string>& arguments : std::to_array<std::vector<std::string>>({
             {"--sav=study.sav", "mixed.txt", "ones.txt"},
             {"--summary", "--items", "--report=r.html", "--follow-up=f.csv", "--sav=study.sav", "mixed.txt",
              "empty.txt", "ones.txt"},
             {"-o", "t.csv", "--bom", "--sav", "study.sav", "mixed.txt", "ones.txt"},
         })) {
        const Finished finished = tabulate(dir.path, arguments);
        EXPECT_EQ(finished.status, arguments.size() == 8 ? 1 : 0) << finished.err;
        const std::string file = read_file(dir / "study.sav");
        EXPECT_TRUE(file.starts_with(product)) << file.substr(0, 64);
        EXPECT_EQ(file.substr(80, 4), cases_count);
        EXPECT_EQ(file.substr(176), expected.substr(176)) << arguments.front();
    }
}

// The SPSS file is refused as the other files are, by any spelling, and
// never to standard output; a run that made no row writes none, an
// earlier one left as it was.
TEST(Tabulate, SpssFileIsRefusedAsTheOtherFilesAre)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--sav=-", "ones.txt"},
              2,
              "dass42-csv: option '--sav' names a file; an SPSS file is not written to standard output\n"
              "Try 'dass42-csv --help' for more information.\n"},
             {{"--sav=ones.txt", "ones.txt"},
              2,
              "dass42-csv: ones.txt: is one of the files to read; it is left as it is\n"},
             {{"-o", "t.sav", "--sav=./t.sav", "ones.txt"},
              2,
              "dass42-csv: ./t.sav: is also the file of '--output'; both are left as they are\n"},
             {{"--follow-up=f.csv", "--sav=x/../f.csv", "ones.txt"},
              2,
              "dass42-csv: x/../f.csv: is also the file of '--follow-up'; both are left as they are\n"},
             {{"--sav=folder", "ones.txt"}, 2, "dass42-csv: folder: not a regular file; it is left as it is\n"},
             {{"--sav=s.sav", "folder"}, 1, ""},
         })) {
        const Finished finished = tabulate(dir.path, c.arguments);
        EXPECT_EQ(finished.status, c.status) << c.arguments.front();
        if (c.status == 2) {
            EXPECT_EQ(finished.out, "") << c.arguments.front();
            EXPECT_EQ(finished.err, c.err);
        } else {
            EXPECT_TRUE(finished.err.ends_with("dass42-csv: no file made a row; no SPSS file was written to s.sav\n"))
                << finished.err;
        }
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"folder", "ones.txt"}));
    }
    write_file(dir / "s.sav", "earlier study");
    const Finished none = tabulate(dir.path, {"--sav=s.sav", "folder"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.ends_with("dass42-csv: no file made a row; s.sav is left as it was\n")) << none.err;
    EXPECT_EQ(read_file(dir / "s.sav"), "earlier study");
}

// The follow-up list's file is refused as the report's is: never one of
// the files to read, nor another destination's file by any spelling.
TEST(Tabulate, FollowUpListIsNeverAnInputOrAnotherDestination)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--follow-up=ones.txt", "ones.txt"},
              "dass42-csv: ones.txt: is one of the files to read; it is left as it is\n"},
             {{"-o", "t.csv", "--follow-up=./t.csv", "ones.txt"},
              "dass42-csv: ./t.csv: is also the file of '--output'; both are left as they are\n"},
             {{"--report=r.html", "--follow-up=x/../r.html", "ones.txt"},
              "dass42-csv: x/../r.html: is also the file of '--report'; both are left as they are\n"},
         })) {
        const Finished finished = tabulate(dir.path, c.arguments);
        EXPECT_EQ(finished.status, 2) << c.arguments.front();
        EXPECT_EQ(finished.out, "") << c.arguments.front();
        EXPECT_EQ(finished.err, c.err);
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt"}));
    }
}

// The report comes beside the table, or beside the summary: the ones'
// record (every band Moderate or Mild) is counted but not named; the mixed
// one (depression 22, Severe; anxiety 20, Extremely Severe) is named, its
// details as text.
TEST(Tabulate, ReportComesBesideTheTableOrTheSummary)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    const Finished table = tabulate(dir.path, {"--report=study.html", "ones.txt", "mixed.txt"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_TRUE(table.out.starts_with(header + "ones.txt" + ones_row + "mixed.txt,")) << table.out;
    const std::string report = read_file(dir / "study.html");
    EXPECT_TRUE(report.starts_with("<!DOCTYPE html>\n")) << report.substr(0, 100);
    EXPECT_NE(report.find("<p>Participants: <strong>2</strong></p>"), std::string::npos);
    EXPECT_NE(report.find("<td class=\"text\">mixed.txt</td><td class=\"text\">Zo\xC3\xAB</td><td "
                          "class=\"text\">O&#39;Neil</td><td class=\"text date\">2026-12-16</td>"),
              std::string::npos);
    EXPECT_EQ(report.find(">Ann<"), std::string::npos);
    EXPECT_EQ(report.find("ones.txt"), std::string::npos);

    const Finished summary =
        tabulate(dir.path, {"--summary", "--report", "again.html", "-o", "summary.txt", "ones.txt", "mixed.txt"});
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out, "");
    EXPECT_TRUE(read_file(dir / "summary.txt").starts_with("participants: 2\n"));
    EXPECT_EQ(read_file(dir / "again.html"), report);
}

// A report is a file, never one of the files to read nor -o's file by
// another spelling; a refused one leaves every file as it was and reads
// nothing.
TEST(Tabulate, ReportIsNeverStandardOutputAnInputOrTheTable)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--report=-", "ones.txt"},
              "dass42-csv: option '--report' names a file; a report is not written to standard output\n"
              "Try 'dass42-csv --help' for more information.\n"},
             {{"-o", "study.html", "--report=./not-yet/../study.html", "ones.txt"},
              "dass42-csv: ./not-yet/../study.html: is also the file of '--output'; both are left as they are\n"},
             {{"--report=ones.txt", "ones.txt"},
              "dass42-csv: ones.txt: is one of the files to read; it is left as it is\n"},
             {{"--report=folder", "ones.txt"}, "dass42-csv: folder: not a regular file; it is left as it is\n"},
         })) {
        const Finished finished = tabulate(dir.path, c.arguments);
        EXPECT_EQ(finished.status, 2) << c.arguments.front();
        EXPECT_EQ(finished.out, "") << c.arguments.front();
        EXPECT_EQ(finished.err, c.err);
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"folder", "ones.txt"}));
    }
}

// A file the run would save that is where standard output or standard
// error goes (`>> r.html`, `2> t.csv`) is refused before anything is
// read: the stream's file is left as it was, but for the refusal itself
// where it is standard error's, and no other file is written.
TEST(Tabulate, NoFileSavedIsWhereStandardOutputOrStandardErrorGoes)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string file;
        bool standard_error;
        std::string said;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--report=r.html", "ones.txt"},
              "r.html",
              false,
              "dass42-csv: r.html: is also standard output; both are left as they are\n"},
             {{"-o", "t.csv", "ones.txt"},
              "t.csv",
              false,
              "dass42-csv: t.csv: is also standard output; both are left as they are\n"},
             {{"--summary", "--report=r.html", "ones.txt"},
              "r.html",
              true,
              "dass42-csv: r.html: is also standard error; both are left as they are\n"},
             {{"-o", "t.csv", "--report=r.html", "ones.txt"},
              "t.csv",
              true,
              "dass42-csv: t.csv: is also standard error; both are left as they are\n"},
         })) {
        const std::string name = c.arguments.front() + (c.standard_error ? " 2>> " : " >> ") + c.file;
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        write_file(dir / c.file, "earlier\n");
        test::Setup setup;
        (c.standard_error ? setup.error_to : setup.output_to) = dir / c.file;
        const Finished finished = tabulate(dir.path, c.arguments, "", setup);
        EXPECT_EQ(finished.status, 2) << name;
        EXPECT_EQ(finished.out, "") << name;
        EXPECT_EQ(read_file(dir / c.file), "earlier\n" + (c.standard_error ? c.said : "")) << name;
        EXPECT_EQ(c.standard_error ? "" : finished.err, c.standard_error ? "" : c.said) << name;
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", c.file})) << name;
    }
}

// No record at all: no report, an earlier one left as it was, and one
// message for every file that was to be written.
TEST(Tabulate, RunThatMadeNoRowWritesNoReport)
{
    const ScratchDir dir;
    write_file(dir / "empty.txt", "");
    write_file(dir / "study.html", "earlier report");
    const Finished kept = tabulate(dir.path, {"--report=study.html", "empty.txt"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.out, header);
    EXPECT_EQ(kept.err, "dass42-csv: empty.txt: empty\ndass42-csv: no file made a row; study.html is left as it was\n");
    EXPECT_EQ(read_file(dir / "study.html"), "earlier report");

    const Finished both = tabulate(dir.path, {"--summary", "-o", "summary.txt", "--report=new.html", "empty.txt"});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.err, "dass42-csv: empty.txt: empty\ndass42-csv: no file made a row; no summary was written to "
                        "summary.txt; no report was written to new.html\n");
    const Finished shown = tabulate(dir.path, {"--summary", "--report=new.html", "empty.txt"});
    EXPECT_EQ(shown.err, "dass42-csv: empty.txt: empty\ndass42-csv: no file made a row; no summary was written; no "
                         "report was written to new.html\n");
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"empty.txt", "study.html"}));
}

} // namespace
} // namespace dass42::test
