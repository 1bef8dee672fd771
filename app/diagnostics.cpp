/*
 * Words the message for an unfinished questionnaire, by whether reading failed or input simply
 * ended.
 */
#include "app/diagnostics.hpp"

#include <string>

#include "skeleton/program.hpp"

namespace dass42 {

void report_incomplete(std::size_t answered, std::error_code read_error)
{
    if (read_error) {
        report({"questionnaire not completed"},
               {"could not read standard input: ", Part{read_error.message()}, "; nothing was saved"});
        return;
    }
    // With 41 answered, this names question 42, the first without a rating.
    report({"questionnaire not completed"},
           {"input ended before question ", Part{std::to_string(answered + 1)}, " was answered; nothing was saved"});
}

} // namespace dass42
