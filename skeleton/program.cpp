/*
 * Runs a program's body between shared set-up and an out-of-memory catch, and builds the messages
 * it prints. program_main stores the program's name, which the message functions later read back.
 * The report functions, and report_save on failure, pass their parts to write_line, which escapes
 * outside text and sends one finished line. Output meant for standard output goes through a
 * FileOutput, whose kept error decides the exit status when it is closed.
 */
#include "skeleton/program.hpp"

#include <array>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "characters/characters.hpp"
#include "platform/system.hpp"

namespace dass42 {

namespace {

std::string& name_of_program()
{
    // Empty until program_main assigns it, so a message written earlier would start with a bare ":
    // ".
    static std::string name;
    return name;
}

void write_parts(std::ostream& err, std::span<const Part> parts)
{
    for (const Part& part : parts) {
        if (part.outside) {
            write_escaped_for_message(err, part.text, backslash_in_messages());
        } else {
            err << part.text;
        }
    }
}

// One line from its parts, after the program's name where `named`. The
// stream holds it to its end, so that it reaches standard error in one
// write that no other process's output cuts into; and nothing is
// allocated, so that running out of memory can be said too.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): what failed, then why, as every message
void write_line(std::ostream& err, bool named, std::span<const Part> what, std::span<const Part> why)
{
    // With unitbuf set, as error_output sets it, each << would flush its own piece. It is cleared
    // while the line is built and then restored; restoring flushes nothing, hence the explicit
    // flush.
    const std::ios::fmtflags flags = err.flags();
    err.unsetf(std::ios::unitbuf);
    if (named) {
        err << name_of_program() << ": ";
    }
    write_parts(err, what);
    if (!why.empty()) {
        err << ": ";
        write_parts(err, why);
    }
    err << '\n';
    err.flags(flags);
    err.flush();
}

} // namespace

Backslash backslash_in_messages()
{
    return backslash_separates_names() ? Backslash::kept : Backslash::doubled;
}

int program_main(std::string_view name, int argc, char** argv, int (*run)(const std::vector<std::string>&))
{
    // The set-up stands inside the try because copying the name and the arguments can itself run
    // out of memory. The name is stored before the arguments are read, so that a complaint about
    // them carries it.
    try {
        open_standard_streams();
        survive_failed_writes();
        name_of_program() = name;
        const std::optional<std::vector<std::string>> arguments = program_arguments(argc, argv);
        if (!arguments) {
            report({"an argument is not valid Unicode text"});
            return misused;
        }
        return run(*arguments);
    } catch (const std::bad_alloc&) {
        // A save removes its own temporary, so an earlier file stands as
        // it was.
        report({"out of memory"});
        return EXIT_FAILURE;
    }
}

std::ostream& error_output()
{
    // The buffer is declared before the stream that points to it, so it is constructed first and
    // destroyed last.
    static FileOutput buffer(standard_error());
    static std::ostream stream(&buffer);
    stream.setf(std::ios::unitbuf);
    return stream;
}

void report(std::ostream& err, Message what, Message why)
{
    write_line(err, true, what, why);
}

void report(std::ostream& err, Message message)
{
    write_line(err, true, message, {});
}

void report_parts(std::ostream& err, std::span<const Part> message)
{
    write_line(err, true, message, {});
}

void report(Message what, Message why)
{
    write_line(error_output(), true, what, why);
}

void report(Message message)
{
    write_line(error_output(), true, message, {});
}

void report_misuse(Message message)
{
    report(message);
    write_line(error_output(), false, Message{"Try '", Part{name_of_program()}, " --help' for more information."}, {});
}

int answer_with(std::string_view text)
{
    FileOutput out(standard_output());
    // The count sputn returns can be ignored: the buffer keeps the first failure, and
    // close_standard_output reads it after closing.
    out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    return close_standard_output(out) ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool close_standard_output(FileOutput& out)
{
    out.close();
    if (out.error()) {
        report({"could not write to standard output"}, {Part{out.error().message()}});
    }
    return !out.error();
}

bool report_save(std::ostream& err, const SaveWords& words, std::string_view name, const Replacement& save)
{
    if (save.in_place && save.error) {
        report(err, {words.noun, " saved to ", Outside{name}, ", but the directory could not be flushed"},
               {Part{save.error.message()}});
    } else if (save.error) {
        // Part holds only a view, so this string must outlive parts.
        const std::string why = save.error.message();
        std::vector<Part> parts{Part{why}};
        if (save.leftover.empty()) {
            parts.emplace_back(words.lost);
        } else {
            parts.insert(parts.end(), {"; a copy remains as ", Outside{save.leftover}});
        }
        for (const SavedBeside& other : words.besides) {
            parts.insert(parts.end(), {"; the ", other.noun, " was saved to ", Outside{other.name}});
        }
        // For noun "table", article "the ", name T and leftover T.tmp, the line reads "NAME: could
        // not save the table to T: reason; a copy remains as T.tmp".
        const std::array<Part, 5> what{"could not save ", words.article, words.noun, " to ", Outside{name}};
        write_line(err, true, what, parts);
    }
    // A file in place whose directory was not flushed still counts as not saved.
    return save.in_place && !save.error;
}

} // namespace dass42
