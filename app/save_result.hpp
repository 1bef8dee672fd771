#pragma once

#include <filesystem>

#include "instrument/scoring.hpp"
#include "platform/replace_file.hpp"
#include "report/participant.hpp"

namespace dass42 {

// Replaces the file at path with the record of a run, all at once and
// privately (see replace_file). Throws std::bad_alloc if the record could
// not be rendered whole.
Replacement save_result_file(const std::filesystem::path& path, const Participant& participant,
                             const Responses& responses, const ScaleScores& scores);

} // namespace dass42
