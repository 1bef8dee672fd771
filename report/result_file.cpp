#include "report/result_file.hpp"

#include <new>
#include <sstream>
#include <utility>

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
            << " Diagnosis: " << band_label(subscale, classify_severity(subscale, subscale_total)) << '\n';
    }
    // Unlike the screen's, the file's closing ends without a line end; files
    // saved by every earlier run end this way, and readers may rely on it.
    out << "\n\nThank you for completing the DASS-42  v3";
}

std::string result_record(const Participant& participant, const Responses& responses, const ScaleScores& scores)
{
    // A string stream fails only for want of memory.
    std::ostringstream record;
    write_result_file(record, participant, responses, scores);
    if (!record) {
        throw std::bad_alloc();
    }
    return std::move(record).str();
}

} // namespace dass42
