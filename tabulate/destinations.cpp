#include "tabulate/destinations.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/events.hpp"
#include "platform/system.hpp"
#include "skeleton/program.hpp"

namespace dass42 {

namespace {

// The option that names each destination's file, in messages.
constexpr std::array<std::string_view, destination_count> option_of{"--output", "--report", "--follow-up", "--sav"};

// Whether the two names are one file: the same once made absolute and
// normal, whether they exist or not, or, where both exist, one file by
// two names.
bool same_file(const std::string& one, const std::string& other)
{
    const std::filesystem::path one_path = path_from_utf8(one);
    const std::filesystem::path other_path = path_from_utf8(other);
    std::error_code error;
    const std::filesystem::path one_absolute = std::filesystem::absolute(one_path, error).lexically_normal();
    const std::filesystem::path other_absolute = std::filesystem::absolute(other_path, error).lexically_normal();
    if (!error && one_absolute == other_absolute) {
        return true;
    }
    const std::optional<FileId> one_id = file_id(one_path);
    return one_id && one_id == file_id(other_path);
}

// Whether the file is one of the files to read, by whatever name:
// replacing it would destroy a participant's record. Each is looked at by
// what its name opens, a pattern that matched nothing too, so that no
// spelling the expansion misreads can hide a record from the check.
bool reads_from(const std::filesystem::path& output, std::span<const FileToRead> files)
{
    const std::optional<FileId> replaced = file_id(output);
    if (!replaced) {
        return false;
    }
    return std::any_of(files.begin(), files.end(), [&](const FileToRead& file) {
        return (file.name == standard_input_name ? file_id(standard_input()) : file_id(path_from_utf8(file.name))) ==
               replaced;
    });
}

// Whether what stands at the destination's name may be replaced, and it
// is none of the files to read; else the exit status, the reason said.
std::optional<int> refusal(std::ostream& err, Destination& to, std::span<const FileToRead> files)
{
    const Outside shown{*to.name};
    const std::filesystem::path path = path_from_utf8(*to.name);
    // A link the user names is not what they meant to replace; say
    // where it leads, which they may have meant.
    const StandingFile standing = what_stands_at(path);
    to.earlier = standing.kind != FileKind::none;
    if (standing.kind == FileKind::symbolic_link) {
        if (standing.link_target.empty()) {
            report(err, {shown}, {"a symbolic link; it is left as it is"});
        } else {
            report(err, {shown}, {"a symbolic link to ", Outside{standing.link_target}, "; it is left as it is"});
        }
        return misused;
    }
    // What no save may replace (a device, as root: -o /dev/null) is
    // refused like a misuse, before anything is read or opened.
    if (replacement_refusal(path)) {
        report(err, {shown}, {"not a regular file; it is left as it is"});
        return misused;
    }
    if (reads_from(path, files)) {
        report(err, {shown}, {"is one of the files to read; it is left as it is"});
        return misused;
    }
    return std::nullopt;
}

// Whether the destination's file is where standard output or standard
// error goes (`> r.html`, `2>> t.csv`): replacing it would lose what the
// stream wrote there, or write there what the run saves. Else the exit
// status, the reason said (on standard error, which may be that file: it
// is the one thing that reaches it).
std::optional<int> stream_refusal(std::ostream& err, const Destination& to)
{
    const std::optional<FileId> id = file_id(path_from_utf8(*to.name));
    if (!id) {
        return std::nullopt;
    }
    if (id == file_id(standard_output())) {
        report(err, {Outside{*to.name}}, {"is also standard output; both are left as they are"});
        return misused;
    }
    if (id == file_id(standard_error())) {
        report(err, {Outside{*to.name}}, {"is also standard error; both are left as they are"});
        return misused;
    }
    return std::nullopt;
}

// The destination's file opened to take what is written, or the exit
// status, the reason said.
std::optional<int> opening(std::ostream& err, Destination& to)
{
    to.file = open_replacement(path_from_utf8(*to.name), LinkAtTarget::refused);
    if (to.file.error) {
        report(err, {"could not save the ", to.noun, " to ", Outside{*to.name}}, {Part{to.file.error.message()}});
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

// What became of every destination, in order; one without a file is in
// place.
std::array<Commit, destination_count> commits(Destinations& to)
{
    // Held as one: a signal that comes once the first file is in place
    // waits until the last is, so that a run never ends with a new table
    // beside an old report. Where they cannot be held, nothing is saved.
    const EventHold held;
    std::array<Commit, destination_count> made{};
    if (const std::error_code failure = held.error) {
        for (std::size_t role = 0; role < destination_count; ++role) {
            abandon_replacement(to.each.at(role).file);
            made.at(role).saved = {.in_place = !to.each.at(role).name, .error = failure, .leftover = {}};
        }
        return made;
    }
    for (std::size_t role = 0; role < destination_count; ++role) {
        Destination& destination = to.each.at(role);
        Commit& commit = made.at(role);
        if (!destination.name) {
            commit.saved.in_place = true;
            continue;
        }
        // Names that only a letter's case tells apart are one file where
        // the file system ignores case (Windows', macOS's), which shows
        // only once the first is saved: a later one must not replace it.
        for (std::size_t earlier = 0; earlier < role && !commit.is_the_file_of; ++earlier) {
            const Destination& other = to.each.at(earlier);
            if (other.name && made.at(earlier).saved.in_place && same_file(*other.name, *destination.name)) {
                commit.is_the_file_of = earlier;
            }
        }
        if (commit.is_the_file_of) {
            abandon_replacement(destination.file);
        } else {
            commit.saved = commit_replacement(destination.file);
        }
    }
    return made;
}

// Whether two destinations name one file, the later one said; else the
// exit status, the reason said.
std::optional<int> shared_file_refusal(std::ostream& err, const Destinations& to)
{
    for (std::size_t role = 0; role < destination_count; ++role) {
        for (std::size_t earlier = 0; earlier < role; ++earlier) {
            const Destination& one = to.each.at(earlier);
            const Destination& other = to.each.at(role);
            if (one.name && other.name && same_file(*one.name, *other.name)) {
                report(err, {Outside{*other.name}},
                       {"is also the file of '", option_of.at(earlier), "'; both are left as they are"});
                return misused;
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool report_commits(std::ostream& err, const Destinations& to, const std::array<Commit, destination_count>& made)
{
    bool every_one = true;
    for (std::size_t role = 0; role < destination_count; ++role) {
        const Destination& destination = to.each.at(role);
        if (!destination.name) {
            continue;
        }
        if (const std::optional<std::size_t> other = made.at(role).is_the_file_of) {
            const Destination& saved_there = to.each.at(*other);
            report(err, {"could not save the ", destination.noun, " to ", Outside{*destination.name}},
                   {"it is the file ", Outside{*saved_there.name}, ", where the ", saved_there.noun, " was saved"});
            every_one = false;
            continue;
        }
        std::vector<SavedBeside> besides;
        for (std::size_t other = 0; other < destination_count; ++other) {
            const Destination& beside = to.each.at(other);
            if (other != role && beside.name && made.at(other).saved.in_place) {
                besides.push_back({.noun = beside.noun, .name = *beside.name});
            }
        }
        every_one = report_save(err, {.noun = destination.noun, .article = "the ", .lost = {}, .besides = besides},
                                *destination.name, made.at(role).saved) &&
                    every_one;
    }
    return every_one;
}

Destinations destinations_for(const Options& options)
{
    // Made in place: standard output's buffer is not to be copied.
    std::string_view table = "table";
    if (options.summary) {
        table = "summary";
    } else if (options.items) {
        table = "statement table";
    }
    return {.each = {{{.noun = table, .name = options.output, .earlier = false, .file = {}},
                      {.noun = "report", .name = options.report, .earlier = false, .file = {}},
                      {.noun = "follow-up list", .name = options.follow_up, .earlier = false, .file = {}},
                      {.noun = "SPSS file", .name = options.sav, .earlier = false, .file = {}}}}};
}

std::optional<int> open_destinations(std::ostream& err, Destinations& to, std::span<const FileToRead> files)
{
    for (Destination& destination : to.each) {
        if (destination.name) {
            if (const std::optional<int> refused = refusal(err, destination, files)) {
                return refused;
            }
            if (const std::optional<int> refused = stream_refusal(err, destination)) {
                return refused;
            }
        }
    }
    if (const std::optional<int> refused = shared_file_refusal(err, to)) {
        return refused;
    }
    for (Destination& destination : to.each) {
        if (destination.name) {
            if (const std::optional<int> failed = opening(err, destination)) {
                for (Destination& opened : to.each) {
                    abandon_replacement(opened.file);
                }
                return failed;
            }
        }
    }
    return std::nullopt;
}

void put(Destinations& to, DestinationRole role, std::string_view text)
{
    Destination& destination = to.each.at(role);
    if (destination.name) {
        static_cast<void>(write_replacement(destination.file, text));
    } else {
        to.screen.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        to.screen.pubsync();
    }
}

void refuse_at_commit(Destinations& to, DestinationRole role, std::error_code why)
{
    ReplacementFile& file = to.each.at(role).file;
    if (!file.error) {
        file.error = why;
    }
}

void abandon_for_no_row(std::ostream& err, Destinations& to)
{
    std::vector<Part> said{"no file made a row"};
    const std::size_t nothing_else = said.size();
    for (std::size_t role = 0; role < destination_count; ++role) {
        Destination& destination = to.each.at(role);
        if (destination.name) {
            abandon_replacement(destination.file);
            if (destination.earlier) {
                said.insert(said.end(), {"; ", Outside{*destination.name}, " is left as it was"});
            } else {
                said.insert(said.end(), {"; no ", destination.noun, " was written to ", Outside{*destination.name}});
            }
        } else if (role == table_destination && destination.noun != "table") {
            // A table's header reached standard output; a summary of nobody
            // is none.
            said.insert(said.end(), {"; no ", destination.noun, " was written"});
        }
    }
    if (said.size() > nothing_else) {
        report_parts(err, said);
    }
}

bool commit_destinations(std::ostream& err, Destinations& to)
{
    return report_commits(err, to, commits(to));
}

} // namespace dass42
