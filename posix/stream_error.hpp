#pragma once

#include <ios>
#include <system_error>

#include "posix/descriptor_input.hpp"
#include "posix/descriptor_output.hpp"

namespace dass42 {

// Makes buffer the stream's buffer, and the buffer's error the reason
// stream_error gives for the stream.
void attach(std::ios& stream, DescriptorInput& buffer);
void attach(std::ios& stream, DescriptorOutput& buffer);

// Why the stream failed: its descriptor buffer's reason where one was
// attached, an input/output error for any other stream that failed, and
// nothing for a stream that has not failed.
std::error_code stream_error(std::ios& stream);

} // namespace dass42
