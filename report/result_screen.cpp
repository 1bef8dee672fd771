/*
 * Writes the results to the stream in two passes over report_order, first the totals and then the
 * severity labels, each label worked out from the same total.
 */
#include "report/result_screen.hpp"

namespace dass42 {

void print_result_screen(std::ostream& out, const Participant& participant, const ScaleScores& scores)
{
    out << "\n Hello \t" << participant.first_name << "\t Your test results are as follows:\n\n";
    for (const Subscale subscale : report_order) {
        out << " Your " << scale_name(subscale) << " scale result is " << total(scores, subscale) << "\n\n";
    }
    out << "The above scores have identified you experience\n";
    // The same order as above lines the labels up with the totals.
    for (const Subscale subscale : report_order) {
        out << "\n\n " << band_label(subscale, classify_severity(subscale, total(scores, subscale))) << std::endl;
    }
    out << "\nThank you for completing the DASS-42 V3\n\n";
}

} // namespace dass42
