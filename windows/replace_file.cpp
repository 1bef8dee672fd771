#include "platform/replace_file.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/system.hpp"
#include "windows/access.hpp"
#include "windows/rename.hpp"
#include "windows/text.hpp"

// The replacement on Windows: a temporary beside the target, created with
// its access set and marked for deletion from the start, so that a
// process ended at any moment leaves nothing; the mark is taken off just
// before the temporary is renamed over the target through its handle.

namespace dass42 {

namespace {

// ---- Console events held -----------------------------------------------

// Ctrl+C and Ctrl+Break while the file is named and flushed wait for the
// save, and end the program once it is done; a console close, logoff or
// shutdown waits for the save too, but not past the few seconds Windows
// gives a process before it ends it.
std::atomic<bool> saving{false};
std::atomic<bool> interrupted{false};

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupted = true;
        return TRUE;
    }
    constexpr int most_waits = 80;
    constexpr DWORD wait_ms = 50;
    for (int waited = 0; saving && waited < most_waits; ++waited) {
        ::Sleep(wait_ms);
    }
    return FALSE;
}

struct EventHold {
    bool holding = false;

    EventHold() : holding(::SetConsoleCtrlHandler(on_console_event, TRUE) != 0) { saving = true; }
    ~EventHold()
    {
        saving = false;
        if (holding) {
            ::SetConsoleCtrlHandler(on_console_event, FALSE);
        }
        if (interrupted) {
            // As the default handler ends a program on Ctrl+C.
            ::ExitProcess(STATUS_CONTROL_C_EXIT);
        }
    }
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;
};

// ---- Access --------------------------------------------------------------

// A handle, and memory LocalAlloc gave, released on every way out:
// running out of memory included.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;

    explicit OwnedHandle(HANDLE opened) : handle(opened) {}
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
            ::CloseHandle(handle);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
};

template <typename T>
struct LocalMemory {
    T memory = nullptr;

    LocalMemory() = default;
    ~LocalMemory() { ::LocalFree(memory); }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
};

// The SID of the account the program runs as, as text.
std::wstring runner_sid()
{
    HANDLE opened = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened) == 0) {
        return {};
    }
    const OwnedHandle token(opened);
    DWORD size = 0;
    ::GetTokenInformation(token.handle, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    LocalMemory<wchar_t*> sid;
    if (::GetTokenInformation(token.handle, TokenUser, buffer.data(), size, &size) == 0 ||
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the buffer holds a TOKEN_USER
        ::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &sid.memory) == 0) {
        return {};
    }
    return sid.memory;
}

// The owner and DACL of the regular file at target, if one is there.
std::optional<EarlierAccess> earlier_access(const std::wstring& target)
{
    const OwnedHandle file(::CreateFileW(target.c_str(), READ_CONTROL,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.handle == INVALID_HANDLE_VALUE || ::GetFileInformationByHandle(file.handle, &info) == 0 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return std::nullopt;
    }
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    if (::GetSecurityInfo(file.handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                          nullptr, &dacl, nullptr, &descriptor.memory) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    LocalMemory<wchar_t*> owner_text;
    LocalMemory<wchar_t*> dacl_text;
    if (::ConvertSidToStringSidW(owner, &owner_text.memory) == 0 ||
        ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.memory, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &dacl_text.memory, nullptr) == 0) {
        return std::nullopt;
    }
    return EarlierAccess{.owner = owner_text.memory, .dacl = dacl_text.memory};
}

// ---- The temporary -------------------------------------------------------

bool mark_for_deletion(HANDLE handle, bool marked)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the file open as handle to target, replacing what is there:
// with POSIX semantics where the system has them (the name is taken over
// even while another program holds the earlier file open), else the
// classic replacement.
bool rename_over(HANDLE handle, const std::wstring& target)
{
    return rename_with_posix_semantics(handle, target) || rename_replacing(handle, target);
}

// The six characters after the target's name that make a temporary's.
std::wstring suffix(std::uint64_t seed)
{
    constexpr std::wstring_view letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t length = 6;
    std::wstring text(length, L' ');
    for (wchar_t& c : text) {
        c = letters[static_cast<std::size_t>(seed % letters.size())];
        seed /= letters.size();
    }
    return text;
}

} // namespace

struct ReplacementFile::State {
    std::wstring target;
    HANDLE handle = INVALID_HANDLE_VALUE;

    State() = default;
    ~State()
    {
        // Still marked for deletion: closing it removes it.
        if (handle != INVALID_HANDLE_VALUE) {
            mark_for_deletion(handle, true);
            ::CloseHandle(handle);
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

ReplacementFile::ReplacementFile() = default;
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept = default;
ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept = default;

ReplacementFile::~ReplacementFile()
{
    abandon_replacement(*this);
}

ReplacementFile open_replacement(const std::filesystem::path& target)
{
    ReplacementFile replacement;
    replacement.state = std::make_unique<ReplacementFile::State>();
    ReplacementFile::State& state = *replacement.state;
    state.target = target.wstring();
    const std::wstring access = new_file_access(earlier_access(state.target), runner_sid());
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(access.c_str(), SDDL_REVISION_1, &descriptor.memory,
                                                               nullptr) == 0) {
        replacement.error = last_error();
        replacement.state.reset();
        return replacement;
    }
    SECURITY_ATTRIBUTES attributes{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = descriptor.memory, .bInheritHandle = FALSE};
    const auto seed = ::GetTickCount64() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32U);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts && state.handle == INVALID_HANDLE_VALUE; ++attempt) {
        const std::wstring name = state.target + L"." + suffix(seed + static_cast<std::uint64_t>(attempt));
        state.handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, &attributes, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (state.handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (state.handle == INVALID_HANDLE_VALUE || !mark_for_deletion(state.handle, true)) {
        replacement.error = last_error();
        replacement.state.reset();
    }
    return replacement;
}

std::error_code write_replacement(ReplacementFile& replacement, std::string_view content)
{
    if (!replacement.state) {
        return replacement.error ? replacement.error : std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (!replacement.error) {
        replacement.error = write_all(reinterpret_cast<FileHandle>(replacement.state->handle), content); // NOLINT
    }
    return replacement.error;
}

Replacement commit_replacement(ReplacementFile& replacement)
{
    if (!replacement.state) {
        return {.in_place = false, .error = replacement.error, .leftover = {}};
    }
    const EventHold held;
    ReplacementFile::State& state = *replacement.state;
    Replacement result{.in_place = false, .error = replacement.error, .leftover = {}};
    if (!result.error && ::FlushFileBuffers(state.handle) == 0) {
        result.error = last_error();
    }
    if (!result.error) {
        // A target another program holds open (an editor, a scanner) is
        // tried again for about a second in all.
        constexpr int tries = 20;
        constexpr DWORD pause_ms = 50;
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (!mark_for_deletion(state.handle, false)) {
                result.error = last_error();
                break;
            }
            if (rename_over(state.handle, state.target)) {
                result.in_place = true;
                result.error = {};
                break;
            }
            const DWORD error = ::GetLastError();
            result.error = {static_cast<int>(error), windows_category()};
            mark_for_deletion(state.handle, true);
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
                break;
            }
            ::Sleep(pause_ms);
        }
    }
    if (result.in_place) {
        if (::FlushFileBuffers(state.handle) == 0) {
            result.error = last_error();
        }
        ::CloseHandle(std::exchange(state.handle, INVALID_HANDLE_VALUE));
    }
    replacement.state.reset();
    return result;
}

void abandon_replacement(ReplacementFile& replacement)
{
    replacement.state.reset();
}

Replacement replace_file(const std::filesystem::path& target, std::string_view content)
{
    // Held from before the file exists; the commit holds them again.
    const EventHold held;
    ReplacementFile replacement = open_replacement(target);
    static_cast<void>(write_replacement(replacement, content));
    return commit_replacement(replacement);
}

} // namespace dass42
