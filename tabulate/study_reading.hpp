#pragma once

#include <span>
#include <vector>

#include "tabulate/destinations.hpp"
#include "tabulate/inputs.hpp"
#include "tabulate/options.hpp"
#include "tabulate/provenance.hpp"
#include "tabulate/spss_file.hpp"
#include "tabulate/study_report.hpp"
#include "tabulate/summary.hpp"

// The one pass over the study's files: each record counted, its row put
// out as it is made, and those the report names kept.

namespace dass42 {

// What reading the files made: the study's sums; for the report the
// participants it is to name and the files that made no row; for the
// SPSS file its cases.
struct Study {
    StudyTally tally;
    std::vector<FollowUp> follow_up;
    std::vector<RefusedFile> refused;
    StudyPeriod period;
    SpssCases cases;
};

// Reads every file in turn, each record counted into the study and, for
// the table, the header and each row put out as it is made; each file
// that is no record named on standard error with why, and counted. Whether
// every file was a record.
bool read_every_file(std::span<const FileToRead> files, const Options& options, Destinations& to, Study& study);

// The follow-up list as the table is written: its mark where --bom asks
// for one, its header, then the row of each participant followed up, in
// the list's order; the header alone where there is nobody.
std::string follow_up_table(const Study& study, const Options& options);

} // namespace dass42
