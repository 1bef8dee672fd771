#include "platform/new_file.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/events.hpp"
#include "platform/replace_file.hpp"
#include "platform/system.hpp"
#include "platform/temporary_name.hpp"
#include "windows/access.hpp"
#include "windows/rename.hpp"
#include "windows/save_calls.hpp"
#include "windows/text.hpp"

// The replacement on Windows: a temporary beside the target, created with
// its access set and marked for deletion from the start, so that a
// process ended at any moment leaves nothing; the mark is taken off just
// before the temporary is renamed over the target through its handle.

namespace dass42 {

namespace {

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
        // the buffer holds a TOKEN_USER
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
    return save_calls().set_information(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the file open as handle to target, replacing what is there:
// with POSIX semantics where the system has them (the name is taken over
// even while another program holds the earlier file open), else the
// classic replacement.
bool rename_over(HANDLE handle, const std::wstring& target)
{
    return rename_with_posix_semantics(handle, target) || rename_replacing(handle, target);
}

// Whether the regular file at target is read-only (the attribute File
// Explorer's Properties and `attrib +r` set).
bool read_only_file(const std::wstring& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool set_read_only(HANDLE handle, bool read_only)
{
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) == 0) {
        return false;
    }
    // Times of 0 are left as they are.
    basic = FILE_BASIC_INFO{.CreationTime = {},
                            .LastAccessTime = {},
                            .LastWriteTime = {},
                            .ChangeTime = {},
                            .FileAttributes = read_only ? basic.FileAttributes | FILE_ATTRIBUTE_READONLY
                                                        : basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}};
    if (basic.FileAttributes == 0) {
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return save_calls().set_information(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Renames over a read-only target: with the flag that ignores the
// attribute where the system has it, else with the attribute taken off
// the target for the rename, and put back where the rename fails.
bool rename_over_read_only(HANDLE handle, const std::wstring& target)
{
    if (rename_ignoring_read_only(handle, target)) {
        return true;
    }
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const DWORD cleared = attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (::SetFileAttributesW(target.c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL) == 0) {
        return false;
    }
    if (rename_over(handle, target)) {
        return true;
    }
    const DWORD error = ::GetLastError();
    ::SetFileAttributesW(target.c_str(), attributes);
    ::SetLastError(error);
    return false;
}

// Whether another program holds target open without letting it be
// deleted or renamed, so that a rename over it would be refused now.
bool held_by_another(const std::wstring& target)
{
    const HANDLE probe = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(probe);
    return false;
}

// Renames the flushed temporary open as handle over target, taking the
// mark for deletion off for each try and putting it back after a refused
// one. A target another program holds open (an editor, a scanner) is
// tried again for about a second in all, the mark left on while it is
// still held, so that a save ended as it waits leaves no temporary; a
// read-only target is not: its refusal is no moment's.
std::error_code rename_over_target(HANDLE handle, const std::wstring& target, bool read_only)
{
    constexpr int tries = 20;
    constexpr DWORD pause_ms = 50;
    std::error_code failure;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0) {
            ::Sleep(pause_ms);
            if (held_by_another(target)) {
                continue;
            }
        }
        if (!mark_for_deletion(handle, false)) {
            return last_error();
        }
        if (read_only ? rename_over_read_only(handle, target) : rename_over(handle, target)) {
            return {};
        }
        const DWORD error = ::GetLastError();
        failure = {static_cast<int>(error), windows_category()};
        mark_for_deletion(handle, true);
        if (read_only || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) {
            break;
        }
    }
    return failure;
}

} // namespace

struct NewFile {
    std::wstring target;
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    LinkAtTarget link = LinkAtTarget::replaced;
};

void AbandonNewFile::operator()(NewFile* file) const noexcept
{
    // Still marked for deletion: closing it removes it.
    if (file->handle != INVALID_HANDLE_VALUE) {
        mark_for_deletion(file->handle, true);
        ::CloseHandle(file->handle);
    }
    delete file; // the handle's own deleter
}

NewFileHandle open_new_file(const std::filesystem::path& target, LinkAtTarget link, std::error_code& error)
{
    NewFileHandle made(new NewFile);
    made->target = target.wstring();
    made->link = link;
    const std::wstring access = new_file_access(earlier_access(made->target), runner_sid());
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(access.c_str(), SDDL_REVISION_1, &descriptor.memory,
                                                               nullptr) == 0) {
        error = last_error();
        return {};
    }
    SECURITY_ATTRIBUTES attributes{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = descriptor.memory, .bInheritHandle = FALSE};
    const Tried tried = try_temporary_names(target, [&](const std::filesystem::path& name) {
        made->temporary = name.wstring();
        made->handle = ::CreateFileW(made->temporary.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, &attributes,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made->handle != INVALID_HANDLE_VALUE) {
            return Tried::made;
        }
        error = last_error();
        return ::GetLastError() == ERROR_FILE_EXISTS ? Tried::taken : Tried::failed;
    });
    if (tried != Tried::made) {
        return {};
    }
    if (!mark_for_deletion(made->handle, true)) {
        error = last_error();
        ::CloseHandle(std::exchange(made->handle, INVALID_HANDLE_VALUE));
        ::DeleteFileW(made->temporary.c_str());
        return {};
    }
    return made;
}

std::error_code write_new_file(NewFile& file, std::string_view bytes)
{
    return write_all(reinterpret_cast<FileHandle>(file.handle), bytes); // NOLINT
}

Replacement commit_new_file(NewFile& file, std::error_code failure)
{
    const EventHold held;
    Replacement result{.in_place = false, .error = failure, .leftover = {}};
    if (!result.error && save_calls().flush(file.handle) == 0) {
        result.error = last_error();
    }
    // A read-only file is replaced by a read-only one: whoever made it so
    // keeps it so. The attribute is set before the rename, while a failure
    // can still leave the target as it was.
    const bool read_only = read_only_file(file.target);
    if (!result.error && read_only && !set_read_only(file.handle, true)) {
        result.error = last_error();
    }
    // What was put at the name while the file was written is refused as
    // it would have been at the start.
    if (!result.error) {
        result.error = refusal_of(what_stands_at(std::filesystem::path(file.target)).kind, file.link);
    }
    if (!result.error) {
        result.error = rename_over_target(file.handle, file.target, read_only);
        result.in_place = !result.error;
    }
    if (result.in_place) {
        if (save_calls().flush(file.handle) == 0) {
            result.error = last_error();
        }
        ::CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
        return result;
    }
    // Marked for deletion, the temporary goes as it is closed; where it
    // does not (wine keeps a read-only file), the failure names it.
    if (read_only) {
        set_read_only(file.handle, false);
    }
    mark_for_deletion(file.handle, true);
    ::CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
    if (::GetFileAttributesW(file.temporary.c_str()) != INVALID_FILE_ATTRIBUTES) {
        result.leftover = utf8_from_utf16(file.temporary);
    }
    return result;
}

} // namespace dass42
