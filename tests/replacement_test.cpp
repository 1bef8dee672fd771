// The replacement's contract, as every system keeps it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/new_file.hpp"
#include "platform/replace_file.hpp"
#include "platform/temporary_name.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::entries;
using test::read_file;
using test::ScratchDir;
using test::write_file;

const std::string record = "the new record\n";

TEST(Replacement, ALongerFileIsReplacedWhole)
{
    const ScratchDir dir;
    write_file(dir / "result", std::string(10000, 'x'));
    const Replacement replacement = replace_file(dir / "result", record);
    EXPECT_TRUE(replacement.in_place && !replacement.error) << replacement.error.message();
    EXPECT_EQ(read_file(dir / "result"), record);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
}

// What cannot be replaced is left as it was, and nothing is added.
TEST(Replacement, ADirectoryOrAMissingFolderIsRefusedAndNothingIsLeft)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "result");
    write_file(dir / "result" / "kept", "earlier");
    const Replacement directory = replace_file(dir / "result", record);
    EXPECT_FALSE(directory.in_place);
    EXPECT_EQ(directory.error, std::errc::is_a_directory);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
    EXPECT_EQ(read_file(dir / "result" / "kept"), "earlier");

    const Replacement missing = replace_file(dir / "absent" / "result", record);
    EXPECT_FALSE(missing.in_place);
    EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory) << missing.error.message();
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
}

// Written in parts, then abandoned: the earlier file stays, and nothing
// else; committed, the parts are the file.
TEST(Replacement, WrittenInPartsThenAbandonedOrCommitted)
{
    const ScratchDir dir;
    write_file(dir / "result", "earlier");
    {
        ReplacementFile abandoned = open_replacement(dir / "result");
        EXPECT_FALSE(write_replacement(abandoned, "the new "));
        abandon_replacement(abandoned);
        EXPECT_EQ(write_replacement(abandoned, "record"), std::errc::bad_file_descriptor);
        EXPECT_FALSE(commit_replacement(abandoned).in_place);
    }
    EXPECT_EQ(read_file(dir / "result"), "earlier");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
    {
        const ReplacementFile let_go = open_replacement(dir / "result");
    }
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
    ReplacementFile committed = open_replacement(dir / "result");
    EXPECT_FALSE(write_replacement(committed, "the new "));
    EXPECT_FALSE(write_replacement(committed, "record\n"));
    const Replacement saved = commit_replacement(committed);
    EXPECT_TRUE(saved.in_place && !saved.error) << saved.error.message();
    EXPECT_EQ(read_file(dir / "result"), record);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
}

// A temporary's name is the target's, a dot and six letters or digits,
// another at each attempt; where that would be longer than a folder holds
// (255 units), the target's name loses its end, never inside a character.
TEST(Replacement, TemporaryNamesFitAndKeepWholeCharacters)
{
    using Name = std::filesystem::path::string_type;
    const auto name_of = [](const Name& target, int attempt) {
        return temporary_name(std::filesystem::path("folder") / target, 12345, attempt);
    };
    const std::filesystem::path first = name_of(Name(4, 'a'), 0);
    EXPECT_EQ(first.parent_path(), std::filesystem::path("folder"));
    EXPECT_EQ(first.filename().native().size(), 11U);
    EXPECT_TRUE(first.filename().native().starts_with(Name{'a', 'a', 'a', 'a', '.'}));
    EXPECT_NE(name_of(Name(4, 'a'), 1), first);

    EXPECT_EQ(name_of(Name(248, 'a'), 0).filename().native().size(), 255U);
    EXPECT_EQ(name_of(Name(250, 'a'), 0).filename().native().size(), 255U);
    EXPECT_EQ(name_of(Name(250, 'a'), 0).filename().native().substr(0, 249), Name(248, 'a') + Name{'.'});
#ifdef _WIN32
    // A character of two UTF-16 units would be cut after its first.
    Name paired{L'a'};
    for (int pair = 0; pair < 124; ++pair) {
        paired += L"\U0001F600";
    }
#else
    // A character of three bytes would be cut after its first two.
    Name paired{'a'};
    for (int euro = 0; euro < 83; ++euro) {
        paired += "\xE2\x82\xAC";
    }
#endif
    const Name cut = name_of(paired, 0).filename().native();
    EXPECT_EQ(cut.substr(0, cut.size() - 7), paired.substr(0, cut.size() - 7));
    EXPECT_EQ(cut.size(), 247U + 7U);
}

} // namespace
} // namespace dass42
