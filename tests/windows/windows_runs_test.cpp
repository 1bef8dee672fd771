// What only Windows asks of the built programs: its line ends and its
// end-of-file byte in piped input, no CR added to what is redirected, a
// result file another program holds open, names in another script, and
// its device names, which are no files to replace.

#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"
#include "tabulate_support.hpp"

namespace dass42::test {
namespace {

std::string with_crlf(const std::string& text)
{
    std::string converted;
    for (const char c : text) {
        converted += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return converted;
}

std::filesystem::path utf8_path(const std::string& name)
{
    return {std::u8string(name.begin(), name.end())};
}

struct PipedInput {
    std::string name;
    std::string input;
    int status;
    std::string file; // the record saved, or "" for none
    std::string err;
};

// Input through a pipe is bytes, as on Linux: CR LF taken as a line end,
// 0x1A (Ctrl+Z, the end of input at a console) a byte like another inside
// a word; and nothing written to a pipe gains a CR.
TEST(WindowsRun, PipedInputIsBytesAndOutputGainsNoCarriageReturn)
{
    const auto cases = std::to_array<PipedInput>({
        {"LF", fixture("mixed.in"), 0, fixture("mixed.dass42result.txt"), ""},
        {"CR LF", with_crlf(fixture("mixed.in")), 0, fixture("mixed.dass42result.txt"), ""},
        // The word holding 0x1A is refused as a control character, and the
        // run goes on to the end of the input.
        {"0x1A inside a word", "A\032b " + fixture("all_ones.in"), 0, fixture("all_ones.dass42result.txt"), ""},
        {"input ending early", "Ann Lee 01/02/2015\n1 2 3\n", 1, "",
         "dass42: questionnaire not completed: input ended before question 4 was answered; nothing was saved\n"},
    });
    for (const PipedInput& c : cases) {
        const ScratchDir dir;
        const Finished finished = run_program(dir.path, c.input);
        EXPECT_EQ(finished.status, c.status) << c.name;
        EXPECT_EQ(finished.err, c.err) << c.name;
        EXPECT_EQ(finished.out.find('\r'), std::string::npos) << c.name;
        if (c.file.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir / "dass42result.txt")) << c.name;
        } else {
            EXPECT_EQ(read_file(dir / "dass42result.txt"), c.file) << c.name;
        }
    }
    const ScratchDir dir;
    EXPECT_EQ(run_program(dir.path, fixture("all_ones.in")).out, fixture("all_ones.stdout"));
}

// Output nobody reads is no success, whatever the program was asked: a
// pipe whose reader is gone fails the write, and says so.
void expect_unread_output_fails(const std::string& program, const std::string& name,
                                const std::vector<std::string>& run)
{
    for (const std::vector<std::string>& arguments :
         {run, std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        const Finished finished = run_program(dir.path, fixture("all_ones.in"),
                                              {.program = program, .arguments = arguments, .output_closed = true});
        const std::string asked = arguments.empty() ? "run" : arguments.front();
        EXPECT_EQ(finished.status, 1) << asked;
        EXPECT_TRUE(finished.err.starts_with(name + ": could not write to standard output: "))
            << asked << ": " << finished.err;
        EXPECT_EQ(std::count(finished.err.begin(), finished.err.end(), '\n'), 1) << asked;
    }
}

TEST(WindowsRun, StandardOutputWithItsReaderGoneFailsDass42)
{
    expect_unread_output_fails(DASS42_PROGRAM, "dass42", {});
}

TEST(WindowsRun, StandardOutputWithItsReaderGoneFailsDass42Csv)
{
    expect_unread_output_fails(DASS42_CSV_PROGRAM, "dass42-csv", {"ones.txt"});
}

// Arguments come from the wide command line; one that is no Unicode text
// (an unpaired surrogate) cannot become UTF-8, and is refused before
// anything is read.
TEST(WindowsRun, ArgumentThatIsNoUnicodeTextIsRefused)
{
    struct Case {
        std::string program;
        std::string err;
    };
    const auto cases = std::to_array<Case>({
        {DASS42_PROGRAM, "dass42: an argument is not valid Unicode text\n"},
        {DASS42_CSV_PROGRAM, "dass42-csv: an argument is not valid Unicode text\n"},
    });
    for (const Case& c : cases) {
        for (const std::wstring& argument : {std::wstring(L"Zo\xD800"), std::wstring(L"\xDC00.txt")}) {
            const ScratchDir dir;
            const Finished finished =
                run_program(dir.path, fixture("all_ones.in"), {.program = c.program, .wide_arguments = {argument}});
            EXPECT_EQ(finished.status, 2) << c.program;
            EXPECT_EQ(finished.out, "") << c.program;
            EXPECT_EQ(finished.err, c.err) << c.program;
            EXPECT_EQ(entries(dir.path), std::vector<std::string>{}) << c.program;
        }
    }
}

// The file at path held open as an editor or a scanner may hold it,
// sharing nothing.
HANDLE held_open(const std::filesystem::path& path)
{
    return ::CreateFileW(path.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

// Read-only, as File Explorer's Properties or `attrib +r` leave a file.
bool is_read_only(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void make_read_only(const std::filesystem::path& path, bool made)
{
    ::SetFileAttributesW(path.c_str(), made ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// An editor or a scanner may hold the result file open, sharing nothing:
// the save is tried for about a second (a read-only one not at all, and
// it stays read-only), then fails with its reason, the
// earlier file intact and no temporary left.
TEST(WindowsRun, ResultFileHeldByAnotherProgramFailsTheSaveAndStays)
{
    // A read-only target is not waited for, and stays read-only.
    for (const bool read_only : {false, true}) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        make_read_only(dir / "dass42result.txt", read_only);
        const HANDLE held = held_open(dir / "dass42result.txt");
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const Finished finished = run_program(dir.path, fixture("all_ones.in"));
        ::CloseHandle(held);
        EXPECT_EQ(finished.status, 1) << read_only;
        EXPECT_TRUE(finished.err.starts_with("dass42: could not save results to dass42result.txt: ")) << finished.err;
        EXPECT_TRUE(finished.err.ends_with("; the results shown were not saved\n")) << finished.err;
        EXPECT_EQ(finished.err.find('\r'), std::string::npos) << finished.err;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results") << read_only;
        EXPECT_EQ(is_read_only(dir / "dass42result.txt"), read_only);
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << read_only;
        make_read_only(dir / "dass42result.txt", false);
    }
}

// The names in directory that begin with prefix, once any is there: the
// program's temporary, found as soon as it is made. Empty if none comes
// before the deadline, which only bounds a hung run.
std::vector<std::string> names_once_there(const std::filesystem::path& directory, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         found.empty() && std::chrono::steady_clock::now() < deadline; ::Sleep(1)) {
        for (const std::string& name : entries(directory)) {
            if (name.starts_with(prefix)) {
                found.push_back(name);
            }
        }
    }
    return found;
}

// A target held only for a moment is replaced: the save tries again for
// about a second. The test lets the file go 200 ms after the temporary
// appears, while the save is trying.
TEST(WindowsRun, ResultFileHeldForAMomentIsReplaced)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    HANDLE held = held_open(dir / "dass42result.txt");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool temporary_seen = false;
    const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.while_running = [&](void*) {
                                              temporary_seen = !names_once_there(dir.path, "dass42result.txt.").empty();
                                              ::Sleep(200);
                                              ::CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
                                          }});
    if (held != INVALID_HANDLE_VALUE) {
        ::CloseHandle(held);
    }
    EXPECT_TRUE(temporary_seen);
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// A save ended while it waits for a held target leaves no temporary: it
// is marked for deletion again after the refused rename, and the mark
// stays on while the target is still held. The test ends the run 300 ms
// after the temporary appears, while the save is waiting.
TEST(WindowsRun, SaveEndedWhileItRetriesLeavesNoTemporary)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    const HANDLE held = held_open(dir / "dass42result.txt");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool temporary_seen = false;
    run_program(dir.path, fixture("all_ones.in"), {.while_running = [&](void* process) {
                    temporary_seen = !names_once_there(dir.path, "dass42result.txt.").empty();
                    ::Sleep(300);
                    ::TerminateProcess(process, 1);
                }});
    ::CloseHandle(held);
    EXPECT_TRUE(temporary_seen);
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// The table's temporary is marked for deletion from the start: a run
// ended while it waits for standard input leaves nothing behind.
TEST(WindowsRun, TableEndedWhileItWaitsLeavesNothing)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    std::vector<std::string> temporaries;
    const Finished finished = run_program(dir.path, "",
                                          {.program = DASS42_CSV_PROGRAM,
                                           .arguments = {"-o", "study.csv", "ones.txt", "-"},
                                           .input_kept_open = true,
                                           .while_running = [&](void* process) {
                                               temporaries = names_once_there(dir.path, "study.csv.");
                                               ::TerminateProcess(process, 1);
                                           }});
    EXPECT_EQ(temporaries.size(), 1U);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"ones.txt"});
}

// A folder made at -o's name while the table waits for standard input is
// refused as it would have been at the start: it stays, the save fails
// with status 1, and no temporary is left.
TEST(WindowsRun, AFolderPutAtTheNameWhileTheTableWaitsIsLeftAsItIs)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    bool temporary_seen = false;
    const Finished finished = run_program(dir.path, "",
                                          {.program = DASS42_CSV_PROGRAM,
                                           .arguments = {"-o", "study.csv", "ones.txt", "-"},
                                           .input_kept_open = true,
                                           .while_running = [&](void* /*process*/) {
                                               temporary_seen = !names_once_there(dir.path, "study.csv.").empty();
                                               std::filesystem::create_directory(dir / "study.csv");
                                           }});
    EXPECT_TRUE(temporary_seen);
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.ends_with("dass42-csv: could not save the table to study.csv: Is a directory\n"))
        << finished.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "study.csv"));
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", "study.csv"}));
}

// A read-only earlier file is replaced, as on Linux where the folder's
// permission decides, and the new file is read-only too: the participant's
// answers are saved, and whoever made the file read-only keeps it so.
TEST(WindowsRun, ReadOnlyEarlierFileIsReplacedAndStaysReadOnly)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    make_read_only(dir / "dass42result.txt", true);
    const Finished saved = run_program(dir.path, fixture("all_ones.in"));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_TRUE(is_read_only(dir / "dass42result.txt"));

    write_file(dir / "study.csv", "earlier table");
    make_read_only(dir / "study.csv", true);
    const Finished tabulated = tabulate(dir.path, {"-o", "study.csv", "dass42result.txt"});
    EXPECT_EQ(tabulated.status, 0) << tabulated.err;
    EXPECT_EQ(read_file(dir / "study.csv"), header + "dass42result.txt" + ones_row);
    EXPECT_TRUE(is_read_only(dir / "study.csv"));

    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"dass42result.txt", "study.csv"}));
    make_read_only(dir / "dass42result.txt", false);
    make_read_only(dir / "study.csv", false);
}

// A participant's folder and a table named in another script: the names
// reach the programs and the table as UTF-8, not through a code page.
TEST(WindowsRun, StudyNamedInAnotherScript)
{
    const ScratchDir dir;
    const std::string folder = "Zoë Ødegård";
    std::filesystem::create_directory(dir.path / utf8_path(folder));
    ASSERT_EQ(run_program(dir.path / utf8_path(folder), fixture("all_ones.in")).status, 0);
    const std::string table = "\xC3\xA9tudes.csv";
    const Finished finished = tabulate(dir.path, {"-o", table, folder + "/dass42result.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(read_file(dir.path / utf8_path(table)), header + folder + "/dass42result.txt" + ones_row);
}

// Neither cmd nor PowerShell expands wildcards: dass42-csv does, as a
// POSIX shell would, keeping the separators typed; a pattern that
// matches nothing is reported as a missing file is, and the other rows
// are made; -o's value is never expanded; a backslash in a message is
// shown as it was typed.
TEST(WindowsRun, StudyRecipeExpandsItsWildcards)
{
    const ScratchDir dir;
    for (const char* participant : {"P02", "P01", "P10"}) {
        std::filesystem::create_directories(dir / "study" / participant);
        save_record(dir / "study" / participant, "dass42result.txt", fixture("all_ones.in"));
    }
    write_file(dir / "study.csv", "earlier table");
    const Finished to_file = tabulate(dir.path, {"-o", "s*.csv", "study\\*\\dass42result.txt"});
    EXPECT_EQ(to_file.status, 1);
    EXPECT_TRUE(to_file.err.starts_with("dass42-csv: could not save the table to s*.csv: ")) << to_file.err;
    EXPECT_EQ(read_file(dir / "study.csv"), "earlier table");
    const Finished to_screen = tabulate(
        dir.path,
        {"study\\*\\dass42result.txt", "study/P0?/*.txt", "nothing\\*.txt", "-", "study\\P03\\dass42result.txt"},
        fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(to_screen.status, 1);
    EXPECT_TRUE(to_screen.err.starts_with("dass42-csv: nothing\\*.txt: No such file or directory\n"
                                          "dass42-csv: study\\P03\\dass42result.txt: "))
        << to_screen.err;
    EXPECT_EQ(std::ranges::count(to_screen.err, '\n'), 2);
    EXPECT_EQ(to_screen.out, header + "study\\P01\\dass42result.txt" + ones_row + "study\\P02\\dass42result.txt" +
                                 ones_row + "study\\P10\\dass42result.txt" + ones_row + "study/P01/dass42result.txt" +
                                 ones_row + "study/P02/dass42result.txt" + ones_row + "-" + ones_row);
}

// Letters beyond A to Z match in either case too, as Windows finds the
// names: é* finds Élodie's folder, ω* Ωmega's.
TEST(WindowsRun, WildcardsMatchEveryLetterInEitherCase)
{
    const ScratchDir dir;
    for (const std::string folder : {"\xC3\x89lodie", "\xCE\xA9mega"}) {
        std::filesystem::create_directories(dir / "study" / utf8_path(folder));
        save_record(dir / "study" / utf8_path(folder), "dass42result.txt", fixture("all_ones.in"));
    }
    const Finished finished =
        tabulate(dir.path, {"study\\\xC3\xA9*\\dass42result.txt", "study\\\xCF\x89*\\dass42result.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, header + "study\\\xC3\x89lodie\\dass42result.txt" + ones_row +
                                "study\\\xCE\xA9mega\\dass42result.txt" + ones_row);
}

// The folders the launcher makes, under the Documents of the account the
// tests run as.
std::filesystem::path sessions_folder()
{
    wchar_t* found = nullptr;
    std::filesystem::path documents;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &found))) {
        documents = found;
    }
    ::CoTaskMemFree(found);
    return documents / "DASS-42";
}

std::set<std::string> sessions_now()
{
    std::error_code none;
    if (!std::filesystem::is_directory(sessions_folder(), none)) {
        return {};
    }
    const std::vector<std::string> names = entries(sessions_folder());
    return {names.begin(), names.end()};
}

// The sessions made since `before`, in the order their names sort, which
// is the order they were made in; removed when the test ends. The tests
// of the launcher share the Documents folder, and ctest runs two tests at
// once: each holds a lock while it looks.
HANDLE documents_lock()
{
    const HANDLE lock = ::CreateMutexW(nullptr, FALSE, L"dass42-tests-documents");
    ::WaitForSingleObject(lock, INFINITE);
    return lock;
}

struct NewSessions {
    HANDLE lock = documents_lock();
    std::set<std::string> before = sessions_now();

    [[nodiscard]] std::vector<std::string> made() const
    {
        std::vector<std::string> made;
        for (const std::string& name : sessions_now()) {
            if (!before.contains(name)) {
                made.push_back(name);
            }
        }
        return made;
    }
    ~NewSessions()
    {
        for (const std::string& name : made()) {
            std::error_code ignored;
            std::filesystem::remove_all(sessions_folder() / name, ignored);
        }
        ::ReleaseMutex(lock);
        ::CloseHandle(lock);
    }
    NewSessions() = default;
    NewSessions(const NewSessions&) = delete;
    NewSessions& operator=(const NewSessions&) = delete;
};

// Each run from the launcher saves in a new folder of its own under
// Documents\DASS-42, named for when it started, whatever folder it was
// started in; a run that saved nothing leaves no folder.
TEST(WindowsRun, EachRunFromTheLauncherKeepsItsOwnFolder)
{
    const NewSessions sessions;
    const ScratchDir dir;
    const Finished first = run_program(dir.path, fixture("all_ones.in"), {.program = DASS42_START_PROGRAM});
    const Finished second = run_program(dir.path, fixture("mixed.in"), {.program = DASS42_START_PROGRAM});
    const Finished unfinished = run_program(dir.path, "Ann Lee 01/02/2015\n1 2 3\n", {.program = DASS42_START_PROGRAM});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(first.out.ends_with("Please press ENTER twice to exit...\n")) << first.out;
    EXPECT_EQ(unfinished.status, 1);
    EXPECT_EQ(unfinished.err,
              "dass42: questionnaire not completed: input ended before question 4 was answered; nothing was saved\n");
    const std::vector<std::string> made = sessions.made();
    ASSERT_EQ(made.size(), 2U);
    for (const std::string& name : made) {
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d(-[0-9]+)?)"))) << name;
        EXPECT_EQ(entries(sessions_folder() / name), std::vector<std::string>{"dass42result.txt"});
    }
    EXPECT_EQ(read_file(sessions_folder() / made[0] / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(read_file(sessions_folder() / made[1] / "dass42result.txt"), fixture("mixed.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{});
}

// The folder names of the next seconds of local time, as the launcher
// names a run's folder: YYYY-MM-DD HH.MM.SS.
std::vector<std::string> names_of_the_next_seconds(int seconds)
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at{};
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    std::vector<std::string> names;
    for (int second = 0; second < seconds; ++second) {
        constexpr std::uint64_t ticks_a_second = 10'000'000;
        ULARGE_INTEGER then = at;
        then.QuadPart += static_cast<std::uint64_t>(second) * ticks_a_second;
        const FILETIME utc{.dwLowDateTime = then.LowPart, .dwHighDateTime = then.HighPart};
        FILETIME local{};
        SYSTEMTIME shown{};
        ::FileTimeToLocalFileTime(&utc, &local);
        ::FileTimeToSystemTime(&local, &shown);
        std::array<char, 32> name{};
        static_cast<void>(std::snprintf(name.data(), name.size(), "%04u-%02u-%02u %02u.%02u.%02u", shown.wYear,
                                        shown.wMonth, shown.wDay, shown.wHour, shown.wMinute, shown.wSecond));
        names.emplace_back(name.data());
    }
    return names;
}

// A name another run took is never taken again: the next run gets the
// same time with -2. The test takes the names of the next half minute
// first, each holding a record of its own.
TEST(WindowsRun, LauncherNumbersAFolderWhoseNameIsTaken)
{
    const NewSessions sessions;
    std::filesystem::create_directories(sessions_folder());
    const std::vector<std::string> taken = names_of_the_next_seconds(30);
    for (const std::string& name : taken) {
        std::filesystem::create_directory(sessions_folder() / name);
        write_file(sessions_folder() / name / "dass42result.txt", "another participant's answers");
    }
    const ScratchDir dir;
    const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.program = DASS42_START_PROGRAM});
    EXPECT_EQ(finished.status, 0) << finished.err;
    std::vector<std::string> numbered;
    for (const std::string& name : sessions.made()) {
        if (std::ranges::find(taken, name) == taken.end()) {
            numbered.push_back(name);
        } else {
            EXPECT_EQ(read_file(sessions_folder() / name / "dass42result.txt"), "another participant's answers");
        }
    }
    ASSERT_EQ(numbered.size(), 1U);
    EXPECT_TRUE(numbered[0].ends_with("-2")) << numbered[0];
    EXPECT_EQ(read_file(sessions_folder() / numbered[0] / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

// Where dass42.exe is missing, the launcher says so and waits for ENTER,
// so that the message is read before the window closes; it leaves no
// folder.
TEST(WindowsRun, LauncherWithoutTheQuestionnaireSaysSoAndWaits)
{
    const NewSessions sessions;
    const ScratchDir dir;
    std::filesystem::copy_file(DASS42_START_PROGRAM, dir / "dass42-start.exe");
    const Finished finished = run_program(dir.path, "\n", {.program = (dir / "dass42-start.exe").string()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.starts_with("dass42-start: could not start " + (dir / "dass42.exe").string() + ": "))
        << finished.err;
    EXPECT_EQ(std::ranges::count(finished.err, '\n'), 1);
    EXPECT_EQ(finished.out, "Press ENTER to close this window.\n");
    EXPECT_EQ(sessions.made(), std::vector<std::string>{});
}

// The Documents folder moved deep, as a synced or redirected one may be:
// for the tests' account, the registry's User Shell Folders name it, and
// are put back as they were.
struct MovedDocuments {
    static constexpr const wchar_t* key = LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders)";
    std::wstring before;
    bool had = false;

    explicit MovedDocuments(const std::wstring& folder)
    {
        std::wstring value(32768, L'\0');
        auto size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        had = ::RegGetValueW(HKEY_CURRENT_USER, key, L"Personal", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                             nullptr, value.data(), &size) == ERROR_SUCCESS;
        if (had) {
            before = value.substr(0, value.find(L'\0'));
        }
        set(folder);
    }
    ~MovedDocuments()
    {
        if (had) {
            set(before);
        } else {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"Personal");
        }
    }
    MovedDocuments(const MovedDocuments&) = delete;
    MovedDocuments& operator=(const MovedDocuments&) = delete;

    static void set(const std::wstring& folder)
    {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Personal", REG_EXPAND_SZ, folder.c_str(),
                          static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
};

// With Documents moved to a path of 257 characters, a run's folder is too
// long a path to start a program in: dass42 is started in its short form,
// and saves there; a run that saved nothing leaves no folder, however
// long its path.
TEST(WindowsRun, LauncherRunsWhereDocumentsWasMovedDeep)
{
    const NewSessions sessions;
    const ScratchDir dir;
    std::wstring deep = std::filesystem::absolute(dir.path).wstring();
    while (deep.size() < 257) {
        deep += L"\\" + std::wstring(std::min<std::size_t>(60, 257 - deep.size() - 1), L'd');
    }
    ASSERT_EQ(deep.size(), 257U);
    // wine, unlike Windows, makes such a path without the long-path prefix;
    // the C library lists it only with it, by the system's own calls.
    std::filesystem::create_directories(deep);
    Finished saved;
    Finished unfinished;
    {
        const MovedDocuments moved(deep);
        saved = run_program(dir.path, fixture("all_ones.in"), {.program = DASS42_START_PROGRAM});
        unfinished = run_program(dir.path, "Ann Lee 01/02/2015\n1 2 3\n", {.program = DASS42_START_PROGRAM});
    }
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(unfinished.status, 1) << unfinished.err;
    const std::wstring runs = LR"(\\?\)" + deep + LR"(\DASS-42)";
    std::vector<std::wstring> made;
    WIN32_FIND_DATAW found{};
    const HANDLE listing = ::FindFirstFileW((runs + LR"(\*)").c_str(), &found);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    do {
        if (std::wstring_view(found.cFileName) != L"." && std::wstring_view(found.cFileName) != L"..") {
            made.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(listing, &found) != 0);
    ::FindClose(listing);
    ASSERT_EQ(made.size(), 1U);
    ASSERT_NE(::CopyFileW((runs + L"\\" + made[0] + LR"(\dass42result.txt)").c_str(), (dir / "saved").c_str(), TRUE),
              0);
    EXPECT_EQ(read_file(dir / "saved"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(sessions.made(), std::vector<std::string>{});
}

// -o never replaces a device, a folder or a file to read, however it is
// spelled: status 2, and nothing is read or written. (wine makes no
// symbolic links, so reparse points are checked by hand.)
struct RefusedOutput {
    std::string output;
    std::string err;
};

void expect_refused(const std::vector<RefusedOutput>& cases)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "P01");
    save_record(dir / "P01", "dass42result.txt", fixture("all_ones.in"));
    for (const RefusedOutput& c : cases) {
        const Finished finished = tabulate(dir.path, {"-o", c.output, "P01/dass42result.txt"});
        EXPECT_EQ(finished.status, 2) << c.output;
        EXPECT_EQ(finished.out, "") << c.output;
        EXPECT_EQ(finished.err, c.err) << c.output;
        EXPECT_EQ(read_file(dir / "P01" / "dass42result.txt"), fixture("all_ones.dass42result.txt")) << c.output;
    }
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"P01"});
}

// A few of the spellings the rule over names takes for no file (its
// table runs in process, on every system), and a folder.
TEST(WindowsRun, OutputThatIsADeviceOrAFolderIsRefused)
{
    const std::string refused = "not a regular file; it is left as it is\n";
    expect_refused({
        {"NUL", "dass42-csv: NUL: " + refused},
        {"COM1:", "dass42-csv: COM1:: " + refused},
        {R"(\\.\NUL)", R"(dass42-csv: \\.\NUL: )" + refused},
        {"t.csv:x", "dass42-csv: t.csv:x: " + refused},
        {"P01", "dass42-csv: P01: " + refused},
    });
}

// The long-path prefix before a drive is a file's name like another.
TEST(WindowsRun, OutputWithTheLongPathPrefixIsSaved)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const std::filesystem::path table = std::filesystem::absolute(dir / "study.csv");
    const std::string named = R"(\\?\)" + table.string();
    const Finished finished = tabulate(dir.path, {"-o", named, "ones.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(read_file(dir / "study.csv"), header + "ones.txt" + ones_row);
}

// A record in a deep folder is named with the long-path prefix: it is a
// file to read, not a pattern, and -o never replaces it with the table.
TEST(WindowsRun, InputWithTheLongPathPrefixIsReadAndNeverReplaced)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "P01");
    save_record(dir / "P01", "dass42result.txt", fixture("all_ones.in"));
    const std::string record = R"(\\?\)" + std::filesystem::absolute(dir / "P01" / "dass42result.txt").string();
    const Finished read = tabulate(dir.path, {record});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, header + record + ones_row);
    const Finished refused = tabulate(dir.path, {"-o", R"(P01\dass42result.txt)", record, "other.txt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "dass42-csv: P01\\dass42result.txt: is one of the files to read; it is left as it is\n");
    EXPECT_EQ(read_file(dir / "P01" / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

TEST(WindowsRun, OutputThatIsAFileToReadIsRefusedInAnySpelling)
{
    const std::string to_read = "is one of the files to read; it is left as it is\n";
    expect_refused({
        {"P01\\dass42result.txt", "dass42-csv: P01\\dass42result.txt: " + to_read},
        {"p01/DASS42RESULT.TXT", "dass42-csv: p01/DASS42RESULT.TXT: " + to_read},
    });
}

// Where only a letter's case tells -o's name and the report's apart, they
// are one file once the table is saved: the table stays, and the report
// is not saved over it.
TEST(WindowsRun, ReportNamedAsTheTableButForCaseLeavesTheTable)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const Finished finished = tabulate(dir.path, {"-o", "Study.html", "--report=study.HTML", "ones.txt"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err,
              "dass42-csv: could not save the report to study.HTML: it is the file Study.html, where the table was "
              "saved\n");
    EXPECT_EQ(read_file(dir / "Study.html"), header + "ones.txt" + ones_row);
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"Study.html", "ones.txt"}));
}

} // namespace
} // namespace dass42::test
