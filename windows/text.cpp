/*
 * Converts text between UTF-8 and UTF-16 and supplies the error category that puts Windows error
 * codes into words. Both conversions call the system twice with the same flags and lengths, first
 * to measure and then to fill a string of that size. The category's messages pass through the
 * UTF-16 to UTF-8 conversion, so they come out as UTF-8 like other text.
 */
#include "windows/text.hpp"

#include <windows.h>

namespace dass42 {

std::wstring utf16_from_utf8(std::string_view text)
{
    // The system call reports a length of zero as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // The length was passed explicitly, so size counts no terminating null: the two bytes C3 A9
    // give a size of 1.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string utf8_from_utf16(std::wstring_view text, bool* valid)
{
    if (valid != nullptr) {
        *valid = true;
    }
    if (text.empty()) {
        return {};
    }
    // With this flag an unpaired surrogate makes the measuring call fail and return 0; without it
    // the surrogate is replaced and counted.
    const DWORD flags = valid != nullptr ? WC_ERR_INVALID_CHARS : 0;
    const int size =
        ::WideCharToMultiByte(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size == 0) {
        if (valid != nullptr) {
            *valid = false;
        }
        return {};
    }
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                          nullptr);
    return narrow;
}

namespace {

struct WindowsCategory : std::error_category {
    [[nodiscard]] const char* name() const noexcept override { return "windows"; }

    // The portable condition a Windows error is, so that code and tests
    // written for every system can ask for one; the message stays
    // Windows' own.
    [[nodiscard]] std::error_condition default_error_condition(int code) const noexcept override
    {
        switch (static_cast<DWORD>(code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED: return std::errc::permission_denied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
        // An unlisted code stays in this category, so it matches no std::errc value.
        default: return {code, *this};
        }
    }

    [[nodiscard]] std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
            // FormatMessageW writes the address of the buffer it allocates.
            reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0 || text == nullptr) {
            return "error " + std::to_string(static_cast<unsigned long>(code));
        }
        // Views the system's buffer without copying; "Access is denied.\r\n" is trimmed to "Access
        // is denied".
        std::wstring_view message(text, length);
        // One line, as every message of the programs is: without the line
        // end and the full stop Windows' messages close with.
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                    message.back() == L'.')) {
            message.remove_suffix(1);
        }
        // Must come before LocalFree, since message still points into that buffer.
        std::string shown = utf8_from_utf16(message);
        ::LocalFree(text);
        return shown;
    }
};

} // namespace

const std::error_category& windows_category()
{
    // Error codes compare categories by address, so every caller must get this one object.
    static const WindowsCategory category;
    return category;
}

} // namespace dass42
