#include "skeleton/program.hpp"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/system.hpp"
#include "skeleton/streams.hpp"

namespace dass42 {

namespace {

std::string& name_of_program()
{
    static std::string name;
    return name;
}

// One line from its parts. The stream holds it to its end, so that it
// reaches standard error in one write that no other process's output cuts
// into; and nothing is allocated, so that running out of memory can be
// said too.
void write_line(std::ostream& err, std::initializer_list<std::string_view> parts)
{
    const std::ios::fmtflags flags = err.flags();
    err.unsetf(std::ios::unitbuf);
    for (const std::string_view part : parts) {
        err << part;
    }
    err << '\n';
    err.flags(flags);
    err.flush();
}

} // namespace

std::optional<std::vector<std::string>> start_program(std::string_view name, int argc, char** argv)
{
    open_standard_streams();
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
    static FileOutput buffer(standard_error());
    static std::ostream stream(&buffer);
    stream.setf(std::ios::unitbuf);
    return stream;
}

void report(std::ostream& err, std::string_view what, std::string_view why)
{
    write_line(err, {name_of_program(), ": ", what, ": ", why});
}

void report(std::ostream& err, std::string_view message)
{
    write_line(err, {name_of_program(), ": ", message});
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
    write_line(error_output(), {"Try '", name_of_program(), " --help' for more information."});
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
