/*
 * Gives tests a scratch directory, whole-file reading and writing, and facts about the build. A
 * ScratchDir owns its directory until destruction, contents included. File failures surface as
 * exceptions, so a missing fixture throws from read_file. Build macros become plain bools, which
 * runs_here compares with a flavour.
 */
#include "support.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace dass42::test {

ScratchDir::ScratchDir(const std::filesystem::path& base)
{
    // A new name each try, made by nobody else: create_directory says
    // whether it made the directory or found one there.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = base / ("dass42-test-" + std::to_string(random()));
        // False means the name was taken, so another is tried; other failures, such as a missing
        // base, throw at once.
        if (std::filesystem::create_directory(path)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir()
{
    // With an error code remove_all reports failure without a filesystem_error, which would end
    // the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    // Flushing first brings out write errors still hidden by the buffer.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::string> entries(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        // UTF-8 on every system; string() would go through Windows' code page.
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // Directory iteration has no specified order.
    std::ranges::sort(names);
    return names;
}

bool portable_save()
{
#ifdef DASS42_PORTABLE_POSIX
    return true;
#else
    return false;
#endif
}

bool runs_here(Flavour flavour)
{
    // Without portable save, a flavour that is neither both nor portable gives false == false, so
    // it runs.
    return flavour == Flavour::both || (flavour == Flavour::portable) == portable_save();
}

bool emulated()
{
#ifdef DASS42_EMULATOR
    return true;
#else
    return false;
#endif
}

std::string fixture(const std::string& name)
{
    return read_file(std::filesystem::path(DASS42_FIXTURES) / name);
}

Responses all_answers(std::int32_t value)
{
    Responses responses;
    responses.by_position.fill(value);
    return responses;
}

} // namespace dass42::test
