#include "app/save_result.hpp"

#include "report/result_file.hpp"

namespace dass42 {

Replacement save_result_file(const std::filesystem::path& path, const Participant& participant,
                             const Responses& responses, const ScaleScores& scores)
{
    // Rendered whole before anything touches the disk.
    return replace_file(path, result_record(participant, responses, scores));
}

} // namespace dass42
