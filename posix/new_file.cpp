#include "platform/new_file.hpp"

#include <unistd.h>

#include <utility>

#include "platform/events.hpp"
#include "platform/system.hpp"
#include "posix/earlier_file.hpp"
#include "posix/removal_on_signal.hpp"
#include "posix/temporary_file.hpp"

// The new file as both ways of making it share it: looked at, made,
// written, then put in place or removed, every event held while it is.

namespace dass42 {

struct NewFile {
    Places places;
    EarlierFile earlier;
    TempFile file;
};

void AbandonNewFile::operator()(NewFile* file) const noexcept
{
    {
        const EventHold held;
        if (!file->file.name.empty()) {
            ::unlink(file->file.name.c_str());
        }
        stop_removing_on_signals(file->file.removal);
    }
    restore_ending_signals();
    delete file; // the handle's own deleter
}

NewFileHandle open_new_file(const std::filesystem::path& target, LinkAtTarget link, std::error_code& error)
{
    NewFileHandle made(new NewFile);
    made->places = places_of(target, link);
    made->earlier = look_at_earlier(target);
    if ((error = make_new_file(made->file, made->places))) {
        made.reset();
    }
    return made;
}

std::error_code write_new_file(NewFile& file, std::string_view bytes)
{
    return write_all(file.file.fd, bytes);
}

Replacement commit_new_file(NewFile& file, std::error_code failure)
{
    Replacement done;
    {
        // Held while the file is named and flushed, released once it is
        // gone or in place and named for good.
        const EventHold held;
        if (held.error) {
            return {.in_place = false, .error = held.error, .leftover = {}};
        }
        if (failure) {
            done = failed(file.file, failure);
        } else if (const std::error_code error = finish(file.file, file.earlier)) {
            done = failed(file.file, error);
        } else {
            done = name_new_file(file.file, file.places, file.earlier);
        }
        stop_removing_on_signals(std::exchange(file.file.removal, no_removal));
    }
    restore_ending_signals();
    return done;
}

} // namespace dass42
