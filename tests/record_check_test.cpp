// What dass42-csv takes for a record: only, byte for byte, what dass42
// writes for the details and answers a file holds.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support.hpp"
#include "tabulate/record_check.hpp"

namespace dass42::test {
namespace {

struct Refused {
    std::string name;
    std::string content;
    std::string why;
};

TEST(RecordCheck, EveryTextThatIsNoRecordIsRefusedWithWhere)
{
    const std::string record = fixture("all_ones.dass42result.txt");
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = record;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The first name stands on line 1 and again on line 88.
    const auto renamed = [&](const std::string& name) {
        std::string text = record;
        for (std::size_t at = 0; (at = text.find("Ann\t", at)) != std::string::npos; at += name.size() + 1) {
            text.replace(at, 4, name + "\t");
        }
        return text;
    };
    std::string crlf;
    for (const char c : record) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string differs = "not a dass42 result file: line ";
    const std::string refused_detail = "not a dass42 result file: line 1 holds a detail dass42 refuses";
    const auto cases = std::to_array<Refused>({
        // A total or a band is decided by the answers: where one parts from
        // them, that is what the refusal says, not only where.
        {"an answer changed alone", changed("to get going\t1", "to get going\t2"),
         differs + "92 does not match the answers above it"},
        {"a total changed", changed("Depression scale result is 14", "Depression scale result is 15"),
         differs + "92 does not match the answers above it"},
        {"a band changed", changed("Diagnosis: Moderate DEPRESSION", "Diagnosis: Mild DEPRESSION"),
         differs + "94 does not match the answers above it"},
        {"the thanks changed", changed("DASS-42  v3", "DASS-42 v3"), differs + "107 differs"},
        {"cut short", record.substr(0, record.find("trival things\t") + 14), differs + "3 differs"},
        {"CR LF line ends", crlf, differs + "2 differs"},
        {"more after its end", record + "\n", differs + "107 differs"},
        {"an answer outside 0 to 3", changed("trival things\t1", "trival things\t7"), differs + "3 differs"},
        {"an answer with a sign", changed("trival things\t1", "trival things\t+1"), differs + "3 differs"},
        {"nothing", "", "empty"},
        {"another text", "first_name,last_name\n", differs + "1 differs"},
        {"an escape in the first name", renamed("A\x1B[2Jnn"), refused_detail},
        {"an escape in the last name", changed("\tLee\t", "\tL\x1B[2Jee\t"), refused_detail},
        {"an escape in the date", changed("\t01/02/2015\n", "\t01/02\x1B[2J/2015\n"), refused_detail},
        {"a C1 control", renamed("A\xC2\x9Bnn"), refused_detail},
        // An earlier version saved such a detail; shown in a table, it
        // would make the totals after it read in another order.
        {"a bidirectional override", changed("\t01/02/2015\n", "\t01/02/2015\xE2\x80\xAE\n"), refused_detail},
        {"a blank in a detail", renamed("A nn"), refused_detail},
        {"a detail of 257 characters", renamed(std::string(257, 'n')), refused_detail},
    });
    for (const Refused& c : cases) {
        const Checked checked = check_record(c.content);
        EXPECT_FALSE(checked.record) << c.name;
        EXPECT_EQ(checked.refusal, c.why) << c.name;
    }
    const Checked taken = check_record(record);
    ASSERT_TRUE(taken.record);
    EXPECT_EQ(taken.refusal, "");
    EXPECT_EQ(taken.record->participant.first_name, "Ann");
    EXPECT_EQ(taken.record->scores.stress, 14);
}

} // namespace
} // namespace dass42::test
