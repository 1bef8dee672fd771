/*
 * Keeps the program's name and puts it before each message sent to standard error. start_program
 * stores that name, so a report made before it begins with a bare colon. The reports without a
 * stream pass error_output() to those that take one, and the misuse, failed output and out of
 * memory reports build on these.
 */
#include "platform/program.hpp"

#include <cstdlib>
#include <string>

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
    // Declared before the stream that points to it, so it is destroyed after it.
    static DescriptorOutput buffer(standard_error());
    static std::ostream stream(&buffer);
    // Flushes after each <<, so a line put together from several << would go out in pieces.
    stream.setf(std::ios::unitbuf);
    return stream;
}

// Each line is made whole first, so that it reaches standard error in one
// write and another process's output cannot cut into it.
void report(std::ostream& err, std::string_view what, std::string_view why)
{
    err << (name_of_program() + ": ").append(what).append(": ").append(why).append("\n");
}

void report(std::ostream& err, std::string_view message)
{
    err << (name_of_program() + ": ").append(message).append("\n");
}

void report(std::string_view what, std::string_view why)
{
    report(error_output(), what, why);
}

void report(std::string_view message)
{
    report(error_output(), message);
}

void report_misuse(std::string_view message)
{
    report(message);
    error_output() << "Try '" + name_of_program() + " --help' for more information.\n";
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
