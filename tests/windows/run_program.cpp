#include "run_program.hpp"

#include <windows.h>

#include <array>
#include <stdexcept>
#include <thread>

#include "windows/text.hpp"

namespace dass42::test {
namespace {

// A handle, closed when its owner ends or sooner by close().
struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;

    Handle() = default;
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void close()
    {
        if (value != INVALID_HANDLE_VALUE && value != nullptr) {
            ::CloseHandle(value);
        }
        value = INVALID_HANDLE_VALUE;
    }
};

// A pipe whose end for the program is inherited and whose end for the test
// is not: the program's own copies alone then keep it open.
void make_pipe(Handle& read_end, Handle& write_end, bool program_reads)
{
    SECURITY_ATTRIBUTES inherited{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    if (::CreatePipe(&read_end.value, &write_end.value, &inherited, 0) == 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    ::SetHandleInformation(program_reads ? write_end.value : read_end.value, HANDLE_FLAG_INHERIT, 0);
}

// One argument as the C runtime's parser (and CommandLineToArgvW) splits it
// back out: in quotes when it holds a blank or a quote, a quote escaped,
// and backslashes doubled only where a quote follows them.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

void drain(HANDLE from, std::string& into)
{
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 && got > 0) {
        into.append(buffer.data(), got);
    }
}

// A file the program's standard stream appends to, its handle handed down.
HANDLE appended(const std::filesystem::path& path)
{
    SECURITY_ATTRIBUTES inherited{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    const HANDLE file = ::CreateFileW(path.wstring().c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open the file a stream appends to");
    }
    return file;
}

} // namespace

Finished run_program(const std::filesystem::path& directory, const std::string& input, const Setup& setup)
{
    const std::wstring program = std::filesystem::absolute(std::filesystem::path(setup.program)).wstring();
    std::wstring command_line = quoted(program);
    for (const std::string& argument : setup.arguments) {
        command_line += L' ' + quoted(dass42::utf16_from_utf8(argument));
    }
    for (const std::wstring& argument : setup.wide_arguments) {
        command_line += L' ' + quoted(argument);
    }

    Handle input_read;
    Handle input_write;
    if (setup.input_from) {
        SECURITY_ATTRIBUTES inherited{
            .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
        input_read.value = ::CreateFileW(setup.input_from->wstring().c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (input_read.value == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("cannot open the input file");
        }
    } else {
        make_pipe(input_read, input_write, true);
    }
    Handle output_read;
    Handle output_write;
    make_pipe(output_read, output_write, false);
    if (setup.output_closed) {
        output_read.close();
    }
    Handle error_read;
    Handle error_write;
    if (!setup.error_into_output) {
        make_pipe(error_read, error_write, false);
    }

    const Handle output_file(setup.output_to ? appended(*setup.output_to) : INVALID_HANDLE_VALUE);
    const Handle error_file(setup.error_to ? appended(*setup.error_to) : INVALID_HANDLE_VALUE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read.value;
    startup.hStdOutput = setup.output_to ? output_file.value : output_write.value;
    startup.hStdError = setup.error_to            ? error_file.value
                        : setup.error_into_output ? startup.hStdOutput
                                                  : error_write.value;
    PROCESS_INFORMATION started{};
    const std::wstring where = directory.wstring();
    if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                         &startup, &started) == 0) {
        throw std::runtime_error("cannot start " + setup.program);
    }
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    // The program's copies are now its own: an end of input or output is
    // seen once the program has closed them, or ended.
    input_read.close();
    output_write.close();
    error_write.close();

    Finished finished;
    // Input the program does not read is dropped once it ends: the write
    // then fails, as the pipe has no reader left.
    std::thread writer([&input_write, &input, &setup] {
        const char* next = input.data();
        std::size_t left = input.size();
        DWORD wrote = 0;
        while (input_write.value != INVALID_HANDLE_VALUE && left > 0 &&
               ::WriteFile(input_write.value, next, static_cast<DWORD>(left), &wrote, nullptr) != 0) {
            next += wrote;
            left -= wrote;
        }
        if (!setup.input_kept_open) {
            input_write.close();
        }
    });
    std::thread output_reader([&output_read, &finished] {
        if (output_read.value != INVALID_HANDLE_VALUE) {
            drain(output_read.value, finished.out);
        }
    });
    std::thread error_reader;
    if (!setup.error_into_output) {
        error_reader = std::thread([&error_read, &finished] { drain(error_read.value, finished.err); });
    }

    if (setup.while_running) {
        setup.while_running(process.value);
    }
    if (setup.input_kept_open && setup.while_running) {
        // What the test did while the program waited is done: its input
        // ends now.
        writer.join();
        input_write.close();
    }
    const auto limit = static_cast<DWORD>(setup.time_limit.count());
    if (::WaitForSingleObject(process.value, limit) == WAIT_TIMEOUT) {
        ::TerminateProcess(process.value, 1);
        ::WaitForSingleObject(process.value, INFINITE);
    } else {
        DWORD status = 0;
        ::GetExitCodeProcess(process.value, &status);
        finished.status = static_cast<int>(status);
    }
    if (writer.joinable()) {
        writer.join();
    }
    input_write.close();
    output_reader.join();
    if (error_reader.joinable()) {
        error_reader.join();
    }
    return finished;
}

} // namespace dass42::test
