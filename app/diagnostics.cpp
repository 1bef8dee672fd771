#include "app/diagnostics.hpp"

#include <string>

#include "characters/characters.hpp"
#include "skeleton/program.hpp"

namespace dass42 {

void report_unexpected_argument(std::string_view argument)
{
    report_misuse("unexpected argument '" + escaped_for_message(argument) + "'");
}

void report_incomplete(std::size_t answered, std::error_code read_error)
{
    const std::string why = read_error
                                ? "could not read standard input: " + read_error.message()
                                : "input ended before question " + std::to_string(answered + 1) + " was answered";
    report("questionnaire not completed", why + "; nothing was saved");
}

void report_save(std::ostream& err, const std::filesystem::path& path, const Replacement& save)
{
    if (!save.error) {
        return;
    }
    if (save.in_place) {
        report(err, "results saved to " + path.string() + ", but the directory could not be flushed",
               save.error.message());
        return;
    }
    std::string why = save.error.message();
    if (!save.leftover.empty()) {
        why += "; a copy remains as " + save.leftover;
    }
    report(err, "could not save results to " + path.string(), why);
}

} // namespace dass42
