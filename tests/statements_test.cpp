// Each statement's figures against values worked out by hand: the
// studies are four participants or fewer, their answers chosen so that
// every figure is a small fraction, written out here.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/item_bank.hpp"
#include "instrument/scoring.hpp"
#include "tabulate/statements.hpp"
#include "tabulate/summary.hpp"

namespace dass42::test {
namespace {

// A study whose records answer each listed statement as given, one answer
// a participant, and every other statement 0.
struct Answered {
    int statement;
    std::vector<int> answers;
};

StudyTally study_of(std::size_t participants, const std::vector<Answered>& given)
{
    StudyTally study;
    for (std::size_t participant = 0; participant < participants; ++participant) {
        Record record;
        for (const Answered& statement : given) {
            answer(record.responses, statement.statement) = statement.answers.at(participant);
        }
        record.scores = score_responses(record.responses);
        add_record(study, record);
    }
    return study;
}

// The fields of statement `number`'s line of the table.
std::vector<std::string> line_of(const std::string& table, int number)
{
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (!line.starts_with(" ") && !fields.empty() && fields.front() == std::to_string(number)) {
            return fields;
        }
    }
    return {"no line for " + std::to_string(number)};
}

// Statements 3, 5 and 10 are Depression's, 2 and 4 Anxiety's.
//   Depression: x3 = x5 = (0, 1, 2, 3), x10 = (0, 0, 1, 1). For 3, the
//   rest is x5 + x10 = (0, 1, 3, 4): r = 7 / sqrt(5 * 10) = 0.98995;
//   without it, 13/12 (1 - (5/3 + 1/3) / (10/3)) = 0.4333. For 10, the
//   rest is (0, 2, 4, 6): r = 4 / sqrt(1 * 20) = 0.8944; without it,
//   13/12 (1 - (10/3) / (20/3)) = 0.5417. Statement 3's sample deviation
//   is sqrt(5/3) = 1.291; 10's sqrt(1/3) = 0.577.
//   Anxiety: x2 = (0, 1, 2, 3), x4 = (3, 2, 1, 0): each is its rest's
//   opposite, r = -1, and alone without the other: alpha 13/12 (1 - 1).
//   Stress: statement 1 alone is answered, (0, 1, 2, 3): its rest does not
//   vary, so neither r nor the alpha without it is defined; without 6,
//   which nobody answers, the rest is statement 1 alone: 13/12 (1 - 1).
TEST(Statements, FiguresAreWorkedOutExactly)
{
    const StudyTally study = study_of(4, {{3, {0, 1, 2, 3}},
                                          {5, {0, 1, 2, 3}},
                                          {10, {0, 0, 1, 1}},
                                          {2, {0, 1, 2, 3}},
                                          {4, {3, 2, 1, 0}},
                                          {1, {0, 1, 2, 3}}});
    const std::string table = statements_text(study);
    struct Case {
        int number;
        std::vector<std::string> fields;
    };
    for (const Case& c : std::vector<Case>{
             {3, {"3", "Depression", "1.50", "1.29", "1", "1", "1", "1", "0.99", "0.43"}},
             {10, {"10", "Depression", "0.50", "0.58", "2", "2", "0", "0", "0.89", "0.54"}},
             {2, {"2", "Anxiety", "1.50", "1.29", "1", "1", "1", "1", "-1.00", "0.00"}},
             {4, {"4", "Anxiety", "1.50", "1.29", "1", "1", "1", "1", "-1.00", "0.00"}},
             // Depression's 13, a 0 for everyone: its answers do not vary.
             // Without it, the rest is (0, 2, 5, 7), of variance 29/3, and
             // its statements' variances sum to 11/3: 13/12 (1 - 11/29).
             {13, {"13", "Depression", "0.00", "0.00", "4", "0", "0", "0", "-", "0.67"}},
             {1, {"1", "Stress", "1.50", "1.29", "1", "1", "1", "1", "-", "-"}},
             {6, {"6", "Stress", "0.00", "0.00", "4", "0", "0", "0", "-", "0.00"}},
         }) {
        EXPECT_EQ(line_of(table, c.number), c.fields) << c.number << "\n" << table;
    }
}

// Two participants, one answering every statement 0 and one every
// statement 1: each statement rises with the rest of its subscale (r = 1),
// and the other 13 together too (alpha 1). One participant: nothing that
// needs a spread is defined.
TEST(Statements, ExactlyOneAndNotDefined)
{
    std::vector<Answered> all;
    for (const Item& item : item_bank) {
        all.push_back({item.number, {0, 1}});
    }
    const std::string two = statements_text(study_of(2, all));
    EXPECT_EQ(line_of(two, 42),
              (std::vector<std::string>{"42", "Depression", "0.50", "0.71", "1", "1", "0", "0", "1.00", "1.00"}));
    const std::string one = statements_text(study_of(1, all));
    EXPECT_EQ(line_of(one, 7), (std::vector<std::string>{"7", "Anxiety", "0.00", "-", "1", "0", "0", "0", "-", "-"}));
}

// A heading line that begins with a blank, then one line for each
// statement, 1 to 42 in order; no other line; fields separated by blanks.
TEST(Statements, OneLineForEachStatementInOrder)
{
    const std::string table = statements_text(study_of(1, {}));
    std::istringstream lines(table);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.starts_with(" ")) << line;
    int expected = 1;
    for (; std::getline(lines, line); ++expected) {
        EXPECT_TRUE(line.starts_with(std::to_string(expected) + " ")) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos);
        EXPECT_FALSE(line.ends_with(" ")) << line;
    }
    EXPECT_EQ(expected, 43);
}

} // namespace
} // namespace dass42::test
