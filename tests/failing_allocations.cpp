#include "failing_allocations.hpp"

#include <cstdlib>
#include <new>

namespace dass42::test {

namespace {

thread_local bool armed = false;
thread_local bool injected = false;
thread_local std::size_t left = 0;

void* allocate(std::size_t size)
{
    if (armed && !injected) {
        if (left == 0) {
            injected = true;
            throw std::bad_alloc();
        }
        --left;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

FailingAllocations::FailingAllocations(std::size_t allowed)
{
    left = allowed;
    injected = false;
    armed = true;
}

FailingAllocations::~FailingAllocations()
{
    armed = false;
}

bool FailingAllocations::failed()
{
    return injected;
}

} // namespace dass42::test

// The whole test program allocates through these; only an armed thread
// sees a failure.
void* operator new(std::size_t size)
{
    return dass42::test::allocate(size);
}

void* operator new[](std::size_t size)
{
    return dass42::test::allocate(size);
}

// The forms that return null rather than throw (std::stable_sort's buffer
// asks for one) come from here too: memory one allocator gives and
// another frees is what AddressSanitizer reports.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return dass42::test::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return dass42::test::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(memory);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}
