#pragma once

#include <string>
#include <string_view>
#include <system_error>

// Windows speaks UTF-16; the programs, UTF-8. These convert between the
// two, and give Windows' own words for its errors.

namespace dass42 {

// text as UTF-16; a byte outside UTF-8 becomes U+FFFD.
std::wstring utf16_from_utf8(std::string_view text);

// text as UTF-8; an unpaired surrogate becomes U+FFFD, or, where `valid`
// is given, the result is empty and *valid false.
std::string utf8_from_utf16(std::wstring_view text, bool* valid = nullptr);

// The category of Windows' error codes (GetLastError), whose messages
// are Windows' own, from FormatMessageW, in UTF-8.
const std::error_category& windows_category();

} // namespace dass42
