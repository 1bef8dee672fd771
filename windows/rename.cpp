#include "windows/rename.hpp"

#include <windows.h>

#include "windows/save_calls.hpp"

namespace dass42 {

namespace {

// FileRenameInfoEx, which MinGW-w64's headers declare only for a later
// Windows 10 than they can be told of.
constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

bool rename_with(void* file, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags)
{
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::string buffer(bytes, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data()); // NOLINT
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(static_cast<wchar_t*>(rename->FileName), target.size());
    // The flags share their place with ReplaceIfExists, for the classic kind.
    if (kind == FileRenameInfo) {
        rename->ReplaceIfExists = TRUE;
    } else {
        rename->Flags = flags;
    }
    return save_calls().set_information(file, kind, rename, static_cast<DWORD>(bytes)) != 0;
}

} // namespace

bool rename_with_posix_semantics(void* file, const std::wstring& target)
{
    return rename_with(file, target, rename_info_ex,
                       FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS);
}

bool rename_ignoring_read_only(void* file, const std::wstring& target)
{
    // FILE_RENAME_FLAG_IGNORE_READONLY_ATTRIBUTE, which MinGW-w64's headers
    // lack.
    constexpr DWORD ignore_read_only = 0x40;
    return rename_with(file, target, rename_info_ex,
                       FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS | ignore_read_only);
}

bool rename_replacing(void* file, const std::wstring& target)
{
    return rename_with(file, target, FileRenameInfo, 0);
}

} // namespace dass42
