// Who may read a new file on Windows, decided from the earlier file's
// owner and DACL and the runner, as SDDL.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "windows/access.hpp"

namespace dass42 {
namespace {

// The two accounts differ only in their last number, so an owner must be compared by its whole SID
// to be told apart.
const std::wstring runner = L"S-1-5-21-111-222-333-1001";
const std::wstring other = L"S-1-5-21-111-222-333-1002";
// P keeps the folder's inheritable entries out, so full access for the runner and for SYSTEM (SY)
// is all the file grants.
const std::wstring private_access = L"O:" + runner + L"D:P(A;;FA;;;" + runner + L")(A;;FA;;;SY)";

TEST(NewFileAccess, OnlyTheRunnersOwnEarlierFileLendsItsDacl)
{
    struct Case {
        const char* name;
        std::optional<EarlierAccess> earlier;
        std::wstring access;
    };
    // A lent DACL comes back with P in place of its own flags, and each entry loses its ID mark
    // but keeps the rest: OICIID becomes OICI. An entry giving the runner FA is added at the end
    // unless one is there; the mask 0x1e00a9 does not count as one, so that case ends with two
    // entries for the runner.
    const auto cases = std::to_array<Case>({
        {"no earlier file: the runner and SYSTEM alone", std::nullopt, private_access},
        {"another account's file open to every user lends nothing",
         EarlierAccess{.owner = other, .dacl = L"D:(A;;FA;;;WD)"}, private_access},
        {"the runner's own file lends its DACL, protected",
         EarlierAccess{.owner = runner, .dacl = L"D:(A;;FA;;;" + runner + L")(A;;0x1200a9;;;S-1-5-21-111-222-333-513)"},
         L"O:" + runner + L"D:P(A;;FA;;;" + runner + L")(A;;0x1200a9;;;S-1-5-21-111-222-333-513)"},
        {"what the folder handed down is kept, as the file's own",
         EarlierAccess{.owner = runner, .dacl = L"D:AI(A;ID;FA;;;SY)(A;OICIID;FA;;;BA)(A;ID;0x1200a9;;;BU)"},
         L"O:" + runner + L"D:P(A;;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200a9;;;BU)(A;;FA;;;" + runner + L")"},
        {"a read-only file's DACL, as wine reads it, gives the runner full control back",
         EarlierAccess{.owner = runner, .dacl = L"D:(A;;FA;;;SY)(A;;0x1e00a9;;;" + runner + L")(A;;0x1200a9;;;WD)"},
         L"O:" + runner + L"D:P(A;;FA;;;SY)(A;;0x1e00a9;;;" + runner + L")(A;;0x1200a9;;;WD)(A;;FA;;;" + runner + L")"},
        {"a null DACL, open to everyone, lends nothing", EarlierAccess{.owner = runner, .dacl = L"D:NO_ACCESS_CONTROL"},
         private_access},
        {"no DACL could be read: nothing to lend", EarlierAccess{.owner = runner, .dacl = L""}, private_access},
    });
    for (const Case& c : cases) {
        // The SDDL is compared as text, so the order of the entries and the spelling of flags and
        // masks matter too.
        EXPECT_EQ(new_file_access(c.earlier, runner), c.access) << c.name;
    }
}

} // namespace
} // namespace dass42
