#include <cstdlib>

#include "app/interview.hpp"

int main()
{
    const dass42::Interview run = dass42::run_interview();
    return dass42::succeeded(run) ? EXIT_SUCCESS : EXIT_FAILURE;
}
