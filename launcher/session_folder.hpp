#pragma once

#include <string>

#include "platform/system.hpp"

namespace dass42 {

// The folder a participant's run saves in, under Documents.
inline constexpr std::string_view sessions_folder = "DASS-42";

// The name of the folder of a run started at `started`: its local date
// and time, YYYY-MM-DD HH.MM.SS, which sorts as it happened and holds no
// character Windows refuses in a name; from the second attempt on, where
// that name is taken, -2, -3 and so on after it.
std::string session_folder_name(const LocalClock& started, int attempt);

} // namespace dass42
