#include "platform/system.hpp"
#include "platform/windows_names.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>
#include <string_view>
#include <utility>

#include <shellapi.h>

#include "windows/text.hpp"

// The interface on Windows. At a console, text is read and written as
// UTF-16 through the console's own calls, converted from and to UTF-8;
// elsewhere (a pipe, a file) bytes go through unchanged, as on Linux:
// never the C runtime's text mode, which writes CR LF and ends input at a
// 0x1A byte.

namespace dass42 {

namespace {

HANDLE handle_of(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file); // NOLINT(performance-no-int-to-ptr): a HANDLE kept as a number
}

FileHandle file_of(HANDLE handle)
{
    return reinterpret_cast<FileHandle>(handle);
}

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of text begin a UTF-8 character that the
// next write completes.
std::size_t incomplete_tail(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        constexpr unsigned top_two_bits = 0xC0U;
        constexpr unsigned continuation = 0x80U;
        if ((byte & top_two_bits) == continuation) {
            continue;
        }
        const std::size_t needs = byte >= 0xF0U ? 4 : byte >= 0xE0U ? 3 : byte >= 0xC0U ? 2 : 1;
        return needs > back ? back : 0;
    }
    return 0;
}

// What a console write or read carries over to the next: the start of a
// UTF-8 character cut by a buffer's end, or a high surrogate read alone.
struct Carried {
    std::string bytes;
    wchar_t surrogate = 0;
    bool at_line_start = true;
};

Carried& carried_for(HANDLE handle)
{
    static std::array<std::pair<HANDLE, Carried>, 3> each{};
    for (auto& [owner, carried] : each) {
        if (owner == handle || owner == nullptr) {
            owner = handle;
            return carried;
        }
    }
    return each.back().second;
}

std::error_code write_console(HANDLE handle, std::string_view bytes)
{
    Carried& carried = carried_for(handle);
    std::string text = carried.bytes;
    text += bytes;
    const std::size_t tail = incomplete_tail(text);
    carried.bytes = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    const std::wstring wide = utf16_from_utf8(text);
    for (std::wstring_view rest = wide; !rest.empty();) {
        DWORD written = 0;
        if (::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) == 0) {
            return last_error();
        }
        rest.remove_prefix(written);
    }
    return {};
}

ReadSome read_console(HANDLE handle, std::span<char> buffer)
{
    Carried& carried = carried_for(handle);
    // Each UTF-16 unit is at most three bytes of UTF-8.
    constexpr std::size_t units_at_once = 1024;
    std::array<wchar_t, units_at_once> wide{};
    std::size_t have = 0;
    if (carried.surrogate != 0) {
        wide[have++] = std::exchange(carried.surrogate, 0);
    }
    const std::size_t room = std::min(wide.size() - have, buffer.size() / 3);
    DWORD got = 0;
    if (::ReadConsoleW(handle, wide.data() + have, static_cast<DWORD>(room), &got, nullptr) == 0) {
        return {.size = 0, .error = last_error()};
    }
    have += got;
    // Ctrl+Z at the start of a line ends the input, as Windows users expect.
    if (got > 0 && carried.at_line_start && wide[0] == L'\x1A') {
        return {.size = 0, .error = {}};
    }
    if (have > 0 && IS_HIGH_SURROGATE(wide[have - 1]) && got > 0) {
        carried.surrogate = wide[--have];
    }
    const std::string text = utf8_from_utf16({wide.data(), have});
    if (!text.empty()) {
        carried.at_line_start = text.back() == '\n';
    }
    std::copy(text.begin(), text.end(), buffer.begin());
    if (text.empty() && carried.surrogate != 0) {
        return read_console(handle, buffer);
    }
    return {.size = text.size(), .error = {}};
}

std::optional<FileId> id_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
        return std::nullopt;
    }
    ULARGE_INTEGER index{};
    index.HighPart = info.nFileIndexHigh;
    index.LowPart = info.nFileIndexLow;
    return FileId{.device = info.dwVolumeSerialNumber, .inode = index.QuadPart};
}

} // namespace

void open_standard_streams()
{
    // A missing standard handle is answered as a closed one, and no file
    // the program opens can take its place.
}

void survive_failed_writes()
{
    // A write to a reader gone away is already a failed write on Windows.
}

std::optional<std::vector<std::string>> program_arguments(int /*argc*/, char** /*argv*/)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    bool all_valid = true;
    for (int i = 1; i < count; ++i) {
        bool valid = true;
        arguments.push_back(utf8_from_utf16(wide[i], &valid));
        all_valid = all_valid && valid;
    }
    ::LocalFree(static_cast<void*>(wide));
    if (!all_valid) {
        return std::nullopt;
    }
    return arguments;
}

std::filesystem::path path_from_utf8(std::string_view name)
{
    return utf16_from_utf8(name);
}

FileHandle standard_input()
{
    return file_of(::GetStdHandle(STD_INPUT_HANDLE));
}

FileHandle standard_output()
{
    return file_of(::GetStdHandle(STD_OUTPUT_HANDLE));
}

FileHandle standard_error()
{
    return file_of(::GetStdHandle(STD_ERROR_HANDLE));
}

std::error_code last_error()
{
    return {static_cast<int>(::GetLastError()), windows_category()};
}

std::error_code close_file(FileHandle file)
{
    return ::CloseHandle(handle_of(file)) != 0 ? std::error_code{} : last_error();
}

std::error_code write_all(FileHandle file, std::string_view bytes)
{
    const HANDLE handle = handle_of(file);
    if (is_console(handle)) {
        return write_console(handle, bytes);
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
        if (::WriteFile(handle, bytes.data(), size, &written, nullptr) == 0) {
            return last_error();
        }
        if (written == 0) {
            return {ERROR_WRITE_FAULT, windows_category()};
        }
        bytes.remove_prefix(written);
    }
    return {};
}

ReadSome read_some(FileHandle file, std::span<char> buffer)
{
    const HANDLE handle = handle_of(file);
    if (is_console(handle)) {
        return read_console(handle, buffer);
    }
    DWORD got = 0;
    if (::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0) {
        const DWORD error = ::GetLastError();
        // The writer of a pipe gone is the end of its input.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            return {.size = 0, .error = {}};
        }
        return {.size = 0, .error = {static_cast<int>(error), windows_category()}};
    }
    return {.size = got, .error = {}};
}

std::optional<FileId> file_id(const std::filesystem::path& path)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<FileId> id = id_of(handle);
    ::CloseHandle(handle);
    return id;
}

std::optional<FileId> file_id(FileHandle file)
{
    return id_of(handle_of(file));
}

StandingFile what_stands_at(const std::filesystem::path& path)
{
    if (names_no_file(path.native())) {
        return {.kind = FileKind::other, .link_target = {}};
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    // A reparse point is a symbolic link or a junction; where it leads is
    // not read (wine makes none to try it on).
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {.kind = FileKind::symbolic_link, .link_target = {}};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {.kind = FileKind::directory, .link_target = {}};
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return {.kind = FileKind::other, .link_target = {}};
    }
    return {.kind = FileKind::regular, .link_target = {}};
}

bool shell_expands_wildcards()
{
    return false;
}

bool backslash_separates_names()
{
    return true;
}

std::uint64_t process_number()
{
    return ::GetCurrentProcessId();
}

Opened open_to_read(const std::filesystem::path& path)
{
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {.file = no_file, .error = last_error()};
    }
    return {.file = file_of(handle), .error = {}};
}

namespace {

// A FILETIME counts hundreds of nanoseconds from 1601-01-01 UTC.
constexpr std::int64_t ticks_a_second = 10'000'000;
constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;

// Through the union Windows gives for it: a FILETIME's two halves are
// not one aligned 64-bit number.
Moment moment_of(const FILETIME& time)
{
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return static_cast<Moment>(ticks.QuadPart) / ticks_a_second - seconds_from_1601_to_1970;
}

FILETIME file_time_of(Moment moment)
{
    ULARGE_INTEGER ticks{};
    ticks.QuadPart = static_cast<std::uint64_t>((moment + seconds_from_1601_to_1970) * ticks_a_second);
    return {.dwLowDateTime = ticks.LowPart, .dwHighDateTime = ticks.HighPart};
}

} // namespace

Moment moment_now()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return moment_of(now);
}

// Only a file's own time: a pipe's or a console's means nothing here.
std::optional<Moment> modified_at(FileHandle file)
{
    const HANDLE handle = handle_of(file);
    FILETIME written{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileTime(handle, nullptr, nullptr, &written) == 0) {
        return std::nullopt;
    }
    return moment_of(written);
}

// The zone the system is set to, its summer time included.
LocalClock local_clock(Moment moment)
{
    const FILETIME utc = file_time_of(moment);
    SYSTEMTIME utc_clock{};
    SYSTEMTIME local{};
    FILETIME local_time{};
    if (::FileTimeToSystemTime(&utc, &utc_clock) == 0 ||
        ::SystemTimeToTzSpecificLocalTime(nullptr, &utc_clock, &local) == 0 ||
        ::SystemTimeToFileTime(&local, &local_time) == 0) {
        local = utc_clock;
        local_time = utc;
    }
    constexpr Moment seconds_a_minute = 60;
    return {.year = local.wYear,
            .month = local.wMonth,
            .day = local.wDay,
            .hour = local.wHour,
            .minute = local.wMinute,
            .second = local.wSecond,
            .utc_offset_minutes = static_cast<int>((moment_of(local_time) - moment) / seconds_a_minute)};
}

} // namespace dass42
