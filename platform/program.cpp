#include "platform/program.hpp"

#include <cstdlib>

#include "platform/streams.hpp"
#include "platform/system.hpp"

namespace dass42 {

namespace {

std::string& name_of_program()
{
    static std::string name;
    return name;
}

} // namespace

std::optional<std::vector<std::string>> start_program(std::string_view name, int argc, char** argv)
{
    survive_failed_writes();
    name_of_program() = name;
    std::optional<std::vector<std::string>> arguments = program_arguments(argc, argv);
    if (!arguments) {
        report("an argument is not valid Unicode text");
    }
    return arguments;
}

std::ostream& error_output()
{
    static DescriptorOutput buffer(standard_error());
    static std::ostream stream(&buffer);
    stream.setf(std::ios::unitbuf);
    return stream;
}

void report(std::string_view what, std::string_view why)
{
    error_output() << name_of_program() << ": " << what << ": " << why << '\n';
}

void report(std::string_view message)
{
    error_output() << name_of_program() << ": " << message << '\n';
}

bool output_written(std::error_code failure)
{
    if (failure) {
        report("could not write to standard output", failure.message());
    }
    return !failure;
}

int report_out_of_memory()
{
    report("out of memory");
    return EXIT_FAILURE;
}

} // namespace dass42
