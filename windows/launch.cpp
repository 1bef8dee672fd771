#include "platform/launch.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/system.hpp"
#include "windows/working_directory.hpp"

namespace dass42 {

namespace {

// Ctrl+C reaches every program at the console: the one started answers
// it, and this one stays to say how that ended. A handler, unlike the
// flag that ignores Ctrl+C, is not handed down to the program started.
BOOL WINAPI leave_to_the_program(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// path as the system's file calls take it whatever its length: an
// absolute path behind the long-path prefix \\?\, which lifts the limit
// of 260 characters.
std::filesystem::path long_path(const std::filesystem::path& path)
{
    const std::wstring& name = path.native();
    if (!path.is_absolute() || name.starts_with(LR"(\\?\)")) {
        return path;
    }
    if (name.starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + name.substr(2);
    }
    return LR"(\\?\)" + name;
}

// A working directory CreateProcess takes: under MAX_PATH characters with
// the backslash it adds. A longer path is given in its short form, where
// its volume keeps short names; none where that is still too long.
std::optional<std::wstring> working_directory(const std::filesystem::path& folder)
{
    if (fits_as_working_directory(folder.native())) {
        return folder.native();
    }
    const std::wstring prefixed = long_path(folder).native();
    const DWORD needed = ::GetShortPathNameW(prefixed.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring shorter(needed, L'\0');
    const DWORD length = ::GetShortPathNameW(prefixed.c_str(), shorter.data(), needed);
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    shorter.resize(length);
    shorter = without_long_path_prefix(std::move(shorter));
    return fits_as_working_directory(shorter) ? std::optional(shorter) : std::nullopt;
}

} // namespace

bool fits_as_working_directory(std::wstring_view folder)
{
    return folder.size() + 2 <= MAX_PATH;
}

std::wstring without_long_path_prefix(std::wstring path)
{
    constexpr std::wstring_view share_prefix = LR"(\\?\UNC\)";
    constexpr std::wstring_view long_prefix = LR"(\\?\)";
    if (path.starts_with(share_prefix)) {
        path.replace(0, share_prefix.size(), LR"(\\)");
    } else if (path.starts_with(long_prefix)) {
        path.erase(0, long_prefix.size());
    }
    return path;
}

bool make_folder(const std::filesystem::path& folder, std::error_code& error)
{
    if (::CreateDirectoryW(long_path(folder).c_str(), nullptr) != 0) {
        return true;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        error = last_error();
    }
    return false;
}

void remove_folder_if_empty(const std::filesystem::path& folder)
{
    ::RemoveDirectoryW(long_path(folder).c_str());
}

std::filesystem::path documents_folder(std::error_code& error)
{
    wchar_t* found = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &found);
    std::filesystem::path folder;
    if (SUCCEEDED(result) && found != nullptr) {
        folder = found;
    } else {
        error = {HRESULT_CODE(result), std::system_category()};
    }
    ::CoTaskMemFree(found);
    return folder;
}

std::filesystem::path beside_this_program(std::string_view name)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path() / path_from_utf8(name);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the program, then where it runs, as the header says
Ran run_and_wait(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    // The command line names the program alone, quoted: its folder may
    // hold blanks (C:\Program Files).
    std::wstring command = L"\"" + program.wstring() + L"\"";
    const std::optional<std::wstring> directory = working_directory(folder);
    if (!directory) {
        return {.status = 0, .error = std::make_error_code(std::errc::filename_too_long)};
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, directory->c_str(),
                         &startup, &started) == 0) {
        return {.status = 0, .error = last_error()};
    }
    ::SetConsoleCtrlHandler(leave_to_the_program, TRUE);
    ::CloseHandle(started.hThread);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    const bool known = ::GetExitCodeProcess(started.hProcess, &status) != 0;
    const std::error_code error = known ? std::error_code{} : last_error();
    ::CloseHandle(started.hProcess);
    ::SetConsoleCtrlHandler(leave_to_the_program, FALSE);
    return {.status = static_cast<int>(status), .error = error};
}

} // namespace dass42
