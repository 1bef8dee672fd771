/*
 * Folds the parsed options, in the order given, into one Options, so a later file replaces an
 * earlier one for the same option. Help and version match no branch and change nothing.
 */
#include "tabulate/options.hpp"

namespace dass42 {

Options options_from(const CommandLine& command)
{
    Options options;
    options.files = command.operands;
    for (const Given& option : command.options) {
        // Short and long forms share one value: "-o a.csv --output=b.csv" leaves b.csv.
        if (option.option == csv_output) {
            options.output = option.file;
        } else if (option.option == csv_bom) {
            options.bom = true;
        } else if (option.option == csv_summary) {
            options.summary = true;
        } else if (option.option == csv_items) {
            options.items = true;
        } else if (option.option == csv_report) {
            options.report = option.file;
        } else if (option.option == csv_follow_up) {
            options.follow_up = option.file;
        } else if (option.option == csv_sav) {
            options.sav = option.file;
        }
    }
    return options;
}

} // namespace dass42
