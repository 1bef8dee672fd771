#include "posix/differences.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <type_traits>

#include <fcntl.h>
#include <sys/acl.h>
#include <unistd.h>

// macOS: the extended access control list through acl(3), the flush to
// the disk itself with F_FULLFSYNC, and signals without real-time ones.

namespace dass42 {

namespace {

struct FreeAcl {
    void operator()(void* acl) const noexcept { ::acl_free(acl); }
};
using OwnedAcl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;

// The signals that end a program by default, but for its own faults and
// those it ignores; SIGIO is ignored by default here.
constexpr std::array ending_signals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,
                                    SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGEMT};

} // namespace

struct AccessList {
    OwnedAcl acl; // none where the file has none
    // Made now, to clear what the folder would hand down.
    OwnedAcl empty{::acl_init(0)};
    bool known = true;
};

void FreeAccessList::operator()(AccessList* list) const noexcept
{
    delete list; // the handle's own deleter
}

AccessListHandle read_access_list(int fd, const std::filesystem::path& target)
{
    AccessListHandle list(new AccessList);
    list->acl.reset(fd >= 0 ? ::acl_get_fd_np(fd, ACL_TYPE_EXTENDED)
                            : ::acl_get_link_np(target.c_str(), ACL_TYPE_EXTENDED));
    if (list->acl == nullptr) {
        list->known = errno == ENOENT || errno == EOPNOTSUPP;
    }
    return list;
}

bool has_access_list(const AccessList& list)
{
    return list.acl != nullptr || !list.known;
}

bool access_list_known(const AccessList& list)
{
    return list.known;
}

bool set_access_list(int fd, const AccessList& list)
{
    return ::acl_set_fd_np(fd, list.acl.get(), ACL_TYPE_EXTENDED) == 0;
}

bool clear_access_list(int fd, const AccessList& list)
{
    return list.empty != nullptr &&
           (::acl_set_fd_np(fd, list.empty.get(), ACL_TYPE_EXTENDED) == 0 || errno == EOPNOTSUPP);
}

std::error_code flush_to_disk(int fd)
{
    // fsync leaves the data in the disk's own cache on macOS; where the
    // file system refuses to go further, fsync is what there is.
    if (::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0) {
        return {};
    }
    return {errno, std::system_category()};
}

bool ends_the_program(int signal)
{
    return std::find(ending_signals.begin(), ending_signals.end(), signal) != ending_signals.end();
}

// The C library here keeps no signal from the mask, and every bit set is
// every signal.
std::error_code change_signal_mask(int how, const sigset_t* set, sigset_t* old)
{
    if (::sigprocmask(how, set, old) != 0) {
        return {errno, std::system_category()};
    }
    return {};
}

// Nor does it keep one for itself.
std::error_code hold_reserved_signals()
{
    return {};
}

void let_reserved_signals_through() {}

} // namespace dass42
