#pragma once

#include <string>

// A named temporary that lives while the program waits (a table streamed
// from standard input) would be left behind by a signal that ends the
// run: a handler removes its name first, then ends the run as the signal
// would have.

namespace dass42 {

// What remove_on_ending_signals gives where the temporary is left to a
// signal.
inline constexpr int no_removal = -1;

// Has the handler remove the temporary named `name`, installing it for
// every signal that ends the program (but one ignored as the program
// started, which stays ignored) where no other temporary has it already.
// Called with every event held, so that none comes between the
// temporary's creation and its handler, and with those no handler may
// take held from before that hold (hold_reserved_signals). Gives what
// stops the removal; a name too long to keep, or more temporaries than
// a run keeps at once, leaves the temporary to a signal (no_removal).
int remove_on_ending_signals(const std::string& name);

// Once the temporary is gone or named for good, with every event held:
// the handler no longer removes it.
void stop_removing_on_signals(int removal);

// Once that hold has ended, or where no temporary could be made: the
// signals' actions as they were, and the reserved ones held let through,
// to take effect now.
void restore_ending_signals();

} // namespace dass42
