#pragma once

#include <cstddef>

namespace dass42::test {

// While one is alive, this thread's allocation through operator new after
// the first `allowed` fails with std::bad_alloc, as one does when memory
// runs short part way through a piece of work; the others succeed.
struct FailingAllocations {
    explicit FailingAllocations(std::size_t allowed);
    ~FailingAllocations();

    // Whether the allocation to fail was asked for.
    [[nodiscard]] static bool failed();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace dass42::test
