/*
 * Makes dass42-csv's test input and runs it: answers() builds questionnaire input, save_record()
 * turns such input into a record, and tabulate() reads records back.
 */
#include "tabulate_support.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "support.hpp"

namespace dass42::test {

Finished tabulate(const std::filesystem::path& directory, std::vector<std::string> arguments, const std::string& input,
                  Setup setup)
{
    setup.program = DASS42_CSV_PROGRAM;
    setup.arguments = std::move(arguments);
    return run_program(directory, input, setup);
}

void save_record(const std::filesystem::path& directory, const std::string& name, const std::string& input)
{
    const ScratchDir run;
    // A failed ASSERT leaves only this function: the calling test goes on, without the record.
    ASSERT_EQ(run_program(run.path, input).status, 0) << name;
    std::filesystem::copy_file(run / "dass42result.txt", directory / name);
}

std::string answers(const std::string& details, const std::vector<int>& each)
{
    std::string input = details + "\n";
    for (std::size_t k = 0; k < 42; ++k) {
        // The list repeats, so {0, 1} alternates; it must not be empty, as its size is the
        // divisor.
        input += std::to_string(each[k % each.size()]) + "\n";
    }
    return input;
}

} // namespace dass42::test
