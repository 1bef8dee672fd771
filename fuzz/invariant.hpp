#pragma once

#include <cstdlib>
#include <iostream>

// What must hold of every input a fuzz target is given: a broken
// invariant is a crash, which the fuzzer keeps as a failing input.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::cerr << "invariant broken: " << what << '\n';
        std::abort();
    }
}
