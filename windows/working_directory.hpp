#pragma once

#include <string>
#include <string_view>

// The rules by which the launcher chooses the working directory it starts
// dass42 in, apart from the calls that apply them, so that each is tested
// on its own.

namespace dass42 {

// Whether CreateProcess takes the folder as a working directory: under
// MAX_PATH characters with the backslash and the end it adds, so at most
// 258 characters.
bool fits_as_working_directory(std::wstring_view folder);

// A path as CreateProcess takes one: without the long-path prefix
// (\\?\ before a drive) that the short form of a long path comes back
// with, and a share's (\\?\UNC\server\...) as \\server\...
std::wstring without_long_path_prefix(std::wstring path);

} // namespace dass42
