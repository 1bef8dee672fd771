#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/interview.hpp"

int main()
{
    try {
        const dass42::Interview run = dass42::run_interview();
        return dass42::succeeded(run) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& failure) {
        // Out of memory, most likely; the save removes its own temporary,
        // so nothing is left half-saved.
        std::cerr << "dass42: " << failure.what() << '\n';
    } catch (...) {
        std::cerr << "dass42: unexpected failure\n";
    }
    return EXIT_FAILURE;
}
