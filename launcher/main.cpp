/*
 * Runs dass42.exe in a freshly made, time-stamped folder and passes its exit status back. The
 * shared command-line code first answers --help, --version or a bad argument; after that run()
 * finds Documents, makes the sessions folder and a new folder inside it, starts the program there,
 * waits for it and clears the folder away if it stayed empty. One std::error_code travels through
 * the folder steps, and a failure in them or in the start is reported, then held on screen until
 * ENTER.
 */
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "launcher/session_folder.hpp"
#include "platform/launch.hpp"
#include "platform/system.hpp"
#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "skeleton/streams.hpp"

namespace {

constexpr std::string_view version_text = "dass42-start " DASS42_VERSION "\n";

constexpr std::string_view usage = "Usage: dass42-start\n"
                                   "       dass42-start --help | --version\n"
                                   "\n"
                                   "Runs dass42 in a new folder of its own, Documents\\DASS-42\\YYYY-MM-DD HH.MM.SS\n"
                                   "(the date and time it starts; -2, -3 and so on where that name is taken), so\n"
                                   "that each participant's answers are kept in a dass42result.txt of their own.\n"
                                   "A folder where the run saved nothing is removed again.\n"
                                   "\n"
                                   "Exit status: dass42's; 1 if it could not be started, 2 if the command line\n"
                                   "was not understood.\n"
                                   "\n"
                                   "See README.txt.\n";

// The values are positions in the options array below, so both must keep the same order: help is
// 0, version is 1.
enum Row : std::size_t { help, version };
inline constexpr std::array<dass42::OptionSpec, 2> options{dass42::help_option, dass42::version_option};

std::string utf8(const std::filesystem::path& path)
{
    // u8string() yields char8_t, which std::string does not accept directly; the iterator pair
    // copies the bytes unchanged into char.
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// Started from the Start menu, the window closes as the program ends: a
// failure stays on screen until it has been read.
int failed_before_the_questionnaire()
{
    dass42::FileOutput screen(dass42::standard_output());
    std::ostream out(&screen);
    out << "Press ENTER to close this window.\n";
    // These two streams are not tied to each other as std::cin and std::cout are, so without the
    // flush the prompt could stay buffered while getline waits.
    out.flush();
    dass42::FileInput console(dass42::standard_input());
    std::istream in(&console);
    std::string line;
    std::getline(in, line);
    return EXIT_FAILURE;
}

// A new folder for this run under `sessions`, named for when it started.
std::filesystem::path new_session_folder(const std::filesystem::path& sessions, std::error_code& error)
{
    // Read once, so that every attempt shares one time stamp and differs only in its suffix: none
    // for attempt 1, -2 for attempt 2, up to -100.
    const dass42::LocalClock started = dass42::local_clock(dass42::moment_now());
    constexpr int attempts = 100;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::filesystem::path folder = sessions / dass42::path_from_utf8(dass42::session_folder_name(started, attempt));
        if (dass42::make_folder(folder, error)) {
            return folder;
        }
        // False with error clear means the name is taken, and the next suffix is tried; a set
        // error ends the search at once.
        if (error) {
            return {};
        }
    }
    // All 100 names were taken, and error is still clear here. It must be set, or the caller would
    // use the empty path as its folder.
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

int run(const std::vector<std::string>& arguments)
{
    const dass42::Answered asked = dass42::answer_command_line(arguments, {.options = options,
                                                                           .help = help,
                                                                           .version = version,
                                                                           .usage = usage,
                                                                           .version_text = version_text,
                                                                           .takes_operands = false});
    if (asked.status) {
        return *asked.status;
    }
    std::error_code error;
    const std::filesystem::path documents = dass42::documents_folder(error);
    if (error) {
        dass42::report({"could not find the Documents folder"}, {dass42::Part{error.message()}});
        return failed_before_the_questionnaire();
    }
    const std::filesystem::path sessions = documents / dass42::path_from_utf8(dass42::sessions_folder);
    // The result is dropped because the folder normally exists from an earlier run; only error
    // tells a failure. The next line skips the search when it is set, which keeps the first cause
    // for the report.
    static_cast<void>(dass42::make_folder(sessions, error));
    const std::filesystem::path folder = error ? std::filesystem::path() : new_session_folder(sessions, error);
    if (error) {
        dass42::report({"could not make a folder in ", dass42::Outside{utf8(sessions)}},
                       {dass42::Part{error.message()}});
        return failed_before_the_questionnaire();
    }
    const dass42::Ran ran = dass42::run_and_wait(dass42::beside_this_program("dass42.exe"), folder);
    // A folder is removed only while empty, as it is where the run saved
    // nothing; a record, or anything else put there, keeps it.
    dass42::remove_folder_if_empty(folder);
    // Tested before the general case, which would also be true for this error. The folder has been
    // dealt with by now, so a failed start leaves no empty one behind.
    if (ran.error == std::errc::filename_too_long) {
        dass42::report({"could not start dass42 in ", dass42::Outside{utf8(folder)}},
                       {"the folder's path is too long for Windows to run a program in; move the Documents folder to "
                        "a shorter path"});
        return failed_before_the_questionnaire();
    }
    if (ran.error) {
        dass42::report({"could not start ", dass42::Outside{utf8(dass42::beside_this_program("dass42.exe"))}},
                       {dass42::Part{ran.error.message()}});
        return failed_before_the_questionnaire();
    }
    return ran.status;
}

} // namespace

int main(int argc, char** argv)
{
    return dass42::program_main("dass42-start", argc, argv, run);
}
