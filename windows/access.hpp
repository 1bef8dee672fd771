#pragma once

#include <optional>
#include <string>
#include <string_view>

// Who may read a new file, decided from plain values so that the rule can
// be tested without a file: the access the new file is created with, as
// a security descriptor in SDDL.

namespace dass42 {

// What stands at the name the new file is to take.
struct EarlierAccess {
    std::wstring owner; // its owner's SID, as text (S-1-5-21-...)
    std::wstring dacl;  // its DACL, as SDDL ("D:..."), empty when it has none
};

// The new file's security descriptor: where the earlier file is the
// runner's own, its DACL, but protected, so that nothing the folder would
// hand down is added, and with full control for the runner; otherwise the runner and SYSTEM alone, with
// full control, and nothing inherited: inheriting from the folder could
// give every participant's answers to whoever may read it (a public
// folder, a share, a data drive).
std::wstring new_file_access(const std::optional<EarlierAccess>& earlier, std::wstring_view runner);

} // namespace dass42
