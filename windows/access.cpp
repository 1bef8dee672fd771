#include "windows/access.hpp"

namespace dass42 {

namespace {

// A DACL in SDDL made protected: its flags (after "D:", before the first
// ACE) become "P", and no ACE is marked as inherited (the ACE flag "ID"),
// since each now stands on its own.
std::wstring protected_dacl(std::wstring_view dacl)
{
    const std::size_t first_ace = dacl.find(L'(');
    std::wstring made = L"D:P";
    if (first_ace == std::wstring_view::npos) {
        return made;
    }
    for (std::wstring_view rest = dacl.substr(first_ace); !rest.empty();) {
        const std::size_t end = rest.find(L')');
        if (rest.front() != L'(' || end == std::wstring_view::npos) {
            break;
        }
        // (type;flags;rights;object;inherited object;sid)
        std::wstring ace(rest.substr(0, end + 1));
        const std::size_t flags = ace.find(L';') + 1;
        const std::size_t flags_end = ace.find(L';', flags);
        std::wstring ace_flags = ace.substr(flags, flags_end - flags);
        for (std::size_t at = 0; at + 1 < ace_flags.size(); at += 2) {
            if (ace_flags.compare(at, 2, L"ID") == 0) {
                ace_flags.erase(at, 2);
                break;
            }
        }
        made += ace.substr(0, flags) + ace_flags + ace.substr(flags_end);
        rest.remove_prefix(end + 1);
    }
    return made;
}

} // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::wstring new_file_access(const std::optional<EarlierAccess>& earlier, std::wstring_view runner)
{
    // A null DACL (everyone may do anything) lends nothing: the new file
    // is not to be opened to everyone because the earlier one was.
    if (earlier && earlier->owner == runner && earlier->dacl.starts_with(L"D:") &&
        earlier->dacl.find(L"NO_ACCESS_CONTROL") == std::wstring::npos) {
        // The runner keeps full control of its own file, which the lent
        // DACL may lack: wine writes a read-only attribute into the DACL,
        // and a file the save may not write nor remove is one it leaves
        // behind.
        const std::wstring own = L"(A;;FA;;;" + std::wstring(runner) + L")";
        std::wstring dacl = protected_dacl(earlier->dacl);
        if (dacl.find(own) == std::wstring::npos) {
            dacl += own;
        }
        return L"O:" + std::wstring(runner) + dacl;
    }
    return L"O:" + std::wstring(runner) + L"D:P(A;;FA;;;" + std::wstring(runner) + L")(A;;FA;;;SY)";
}

} // namespace dass42
