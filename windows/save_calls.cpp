/*
 * Hands every caller the same mutable table, by reference.
 */
#include "windows/save_calls.hpp"

namespace dass42 {

SaveCalls& save_calls()
{
    // Built on first call; later changes persist.
    static SaveCalls calls;
    return calls;
}

} // namespace dass42
