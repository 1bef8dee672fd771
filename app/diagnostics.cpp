#include "app/diagnostics.hpp"

#include "report/characters.hpp"

namespace dass42 {

void report_unexpected_argument(std::ostream& err, std::string_view argument)
{
    err << "dass42: unexpected argument '" << escaped_for_message(argument) << "'\n"
        << "Try 'dass42 --help' for more information.\n";
}

void report_incomplete(std::ostream& err, std::size_t answered, std::error_code read_error)
{
    err << "dass42: questionnaire not completed: ";
    if (read_error) {
        err << "could not read standard input: " << read_error.message();
    } else {
        err << "input ended before question " << answered + 1 << " was answered";
    }
    err << "; nothing was saved\n";
}

void report_save(std::ostream& err, const std::filesystem::path& path, const Replacement& save)
{
    if (!save.error) {
        return;
    }
    if (save.in_place) {
        err << "dass42: results saved to " << path.string()
            << ", but the directory could not be flushed: " << save.error.message() << '\n';
    } else {
        err << "dass42: could not save results to " << path.string() << ": " << save.error.message();
        if (!save.leftover.empty()) {
            err << "; a copy remains as " << save.leftover;
        }
        err << '\n';
    }
}

} // namespace dass42
