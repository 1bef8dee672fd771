#include "tabulate/study_reading.hpp"

#include <optional>
#include <string>

#include "skeleton/program.hpp"
#include "tabulate/csv_table.hpp"

namespace dass42 {

namespace {

// A table's start: the mark where --bom asks for it, which Excel needs to
// read a CSV file as UTF-8 rather than in the system's code page; then
// the header.
void append_table_start(std::string& table, const Options& options)
{
    if (options.bom) {
        table += "\xEF\xBB\xBF";
    }
    append_header(table);
}

// A record counted into the study, and put where the options ask: its
// row in the table, the follow-up list, the SPSS file's cases. row is
// the caller's, kept from one record to the next for its room.
void take_record(const std::string& file, const Record& record, std::optional<Moment> saved, const Options& options,
                 Destinations& to, Study& study, std::string& row)
{
    const bool table = !options.summary && !options.items;
    add_record(study.tally, record);
    count_in(study.period, record.participant.date, saved);
    if (table || options.follow_up) {
        row.clear();
        append_row(row, file, record);
    }
    if (options.report || options.follow_up) {
        if (std::optional<FollowUp> entry = follow_up_of(file, record)) {
            if (options.follow_up) {
                entry->table_row = row;
            }
            study.follow_up.push_back(std::move(*entry));
        }
    }
    if (table) {
        put(to, table_destination, row);
    }
    if (options.sav) {
        add_case(study.cases, file, record);
    }
}

} // namespace

bool read_every_file(std::span<const FileToRead> files, const Options& options, Destinations& to, Study& study)
{
    const bool table = !options.summary && !options.items;
    std::string row;
    if (table) {
        append_table_start(row, options);
        put(to, table_destination, row);
    }
    std::string bytes;
    bool every_file_a_row = true;
    for (const FileToRead& file : files) {
        const ReadFile read = read_record(file, bytes);
        every_file_a_row = every_file_a_row && read.record;
        if (read.record) {
            take_record(file.name, *read.record, read.saved, options, to, study, row);
            continue;
        }
        report({Outside{file.name}}, {Part{read.refusal}});
        ++study.tally.refused_files;
        if (options.report) {
            study.refused.push_back({.file = file.name, .why = read.refusal});
        }
    }
    return every_file_a_row;
}

std::string follow_up_table(const Study& study, const Options& options)
{
    std::string table;
    append_table_start(table, options);
    for (const FollowUp& entry : study.follow_up) {
        table += entry.table_row;
    }
    return table;
}

} // namespace dass42
