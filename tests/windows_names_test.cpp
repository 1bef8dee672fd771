// Which names Windows takes for no file: its devices under every spelling
// Windows knows them by, device paths and streams. A pure rule over names,
// tested on every system; a few spellings run dass42-csv under wine too.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/windows_names.hpp"

namespace dass42::test {
namespace {

TEST(WindowsNames, DevicesUnderAnySpellingAndStreamsNameNoFile)
{
    struct Case {
        std::wstring name;
        bool names_no_file;
    };
    const auto cases = std::to_array<Case>({
        // The devices in every folder, in any case, with an extension.
        {L"NUL", true},
        {L"nul.csv", true},
        {L"CON", true},
        {L"COM1", true},
        {L"LPT9.txt", true},
        {L"Aux", true},
        {L"prn.csv.", true},
        {L"CONIN$", true},
        {L"conout$.txt", true},
        // Dots, blanks before the extension, or a colon after the name.
        {L"NUL:", true},
        {L"CON:", true},
        {L"COM1:", true},
        {L"nul.", true},
        {L"con..", true},
        {L"NUL .csv", true},
        // Ports numbered by a superscript digit, which Windows reads too.
        {L"COM\u00B9", true},
        {L"lpt\u00B3.csv", true},
        // In any folder.
        {LR"(P01\NUL)", true},
        {L"P01/com9.csv", true},
        // Device paths.
        {LR"(\\.\NUL)", true},
        {L"//./COM1", true},
        {LR"(\\.\C:\t.csv)", true},
        {LR"(\\?\GLOBALROOT\Device\Null)", true},
        // A colon after the drive: a stream inside a file.
        {L"t.csv:x", true},
        {L"t.csv::$DATA", true},
        {LR"(P01\t.csv:x)", true},
        {LR"(C:\study\t.csv:x)", true},
        // Files, however near a device's name.
        {L"study.csv", false},
        {L"nullify.csv", false},
        {L"console.txt", false},
        {L"COM10", false},
        {L"COM0", false},
        {L"LPT", false},
        {LR"(P01\dass42result.txt)", false},
        {LR"(C:\study\t.csv)", false},
        {L"C:t.csv", false},
        {LR"(\\?\C:\study\t.csv)", false},
        {LR"(\\?\UNC\server\share\t.csv)", false},
        {LR"(\\server\share\t.csv)", false},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(names_no_file(c.name), c.names_no_file) << std::string(c.name.begin(), c.name.end());
    }
}

} // namespace
} // namespace dass42::test
