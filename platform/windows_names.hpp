#pragma once

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

// Which names Windows takes for no file at all: a pure rule over the
// names, written whole here so that the Windows layer uses it and every
// system tests it.

namespace dass42 {

// The C library's case and letters, as Windows' own compares them; a
// wchar_t is signed on Linux, where the rule is tested too.
inline wchar_t windows_upper(wchar_t c)
{
    return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
}

inline bool windows_letter(wchar_t c)
{
    return std::iswalpha(static_cast<std::wint_t>(c)) != 0;
}

inline bool is_windows_separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Whether the last part of name is one of the devices Windows finds in
// every folder (NUL, CON, COM1, ...), in any case, with any extension and
// with blanks before it: Windows reads "nul .csv" as NUL too.
inline bool names_a_device_in_every_folder(std::wstring_view name)
{
    const std::size_t last = name.find_last_of(L"\\/");
    std::wstring stem(name.substr(last == std::wstring_view::npos ? 0 : last + 1));
    stem.resize(std::min(stem.size(), stem.find(L'.')));
    while (!stem.empty() && stem.back() == L' ') {
        stem.pop_back();
    }
    for (wchar_t& c : stem) {
        c = windows_upper(c);
    }
    if (stem == L"NUL" || stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"CONIN$" ||
        stem == L"CONOUT$") {
        return true;
    }
    // COM1 to COM9, and COM¹, COM², COM³, which Windows takes for ports too.
    constexpr std::wstring_view port_numbers = L"123456789\u00B9\u00B2\u00B3";
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
           port_numbers.find(stem[3]) != std::wstring_view::npos;
}

// Whether name leads to something other than a file or folder however it
// is spelled: a device in every folder; a device path, after \\.\ or,
// unless a drive or a share follows, after \\?\ ; or a colon after the
// drive, which names a device (NUL:) or a stream inside a file (t.csv:x).
inline bool names_no_file(std::wstring_view name)
{
    if (name.size() >= 4 && is_windows_separator(name[0]) && is_windows_separator(name[1]) &&
        (name[2] == L'.' || name[2] == L'?') && is_windows_separator(name[3])) {
        if (name[2] == L'.') {
            return true;
        }
        name.remove_prefix(4);
        const bool drive =
            name.size() >= 3 && windows_letter(name[0]) && name[1] == L':' && is_windows_separator(name[2]);
        const bool share = name.size() >= 4 && windows_upper(name[0]) == L'U' && windows_upper(name[1]) == L'N' &&
                           windows_upper(name[2]) == L'C' && is_windows_separator(name[3]);
        if (!drive && !share) {
            return true;
        }
    }
    if (name.size() >= 2 && windows_letter(name[0]) && name[1] == L':') {
        name.remove_prefix(2);
    }
    return name.find(L':') != std::wstring_view::npos || names_a_device_in_every_folder(name);
}

} // namespace dass42
