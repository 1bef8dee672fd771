#include "tabulate/study_reading.hpp"

#include <optional>
#include <string>

#include "skeleton/program.hpp"
#include "tabulate/csv_table.hpp"

namespace dass42 {

bool read_every_file(std::span<const FileToRead> files, const Options& options, Destinations& to, Study& study)
{
    std::string row;
    if (options.bom) {
        // What Excel needs to read a CSV file as UTF-8 rather than in the
        // system's code page.
        row = "\xEF\xBB\xBF";
    }
    if (!options.summary) {
        append_header(row);
        put(to, table_destination, row);
    }
    std::string bytes;
    bool every_file_a_row = true;
    for (const FileToRead& file : files) {
        const ReadFile read = read_record(file, bytes);
        const std::optional<Record>& record = read.record;
        every_file_a_row = every_file_a_row && record;
        if (!record) {
            report({Outside{file.name}}, {Part{read.refusal}});
            ++study.tally.refused_files;
            if (options.report) {
                study.refused.push_back({.file = file.name, .why = read.refusal});
            }
            continue;
        }
        add_record(study.tally, *record);
        if (options.report) {
            if (std::optional<FollowUp> entry = follow_up_of(file.name, *record)) {
                study.follow_up.push_back(std::move(*entry));
            }
        }
        if (!options.summary) {
            row.clear();
            append_row(row, file.name, *record);
            put(to, table_destination, row);
        }
    }
    return every_file_a_row;
}

} // namespace dass42
