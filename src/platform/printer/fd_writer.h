#pragma once
// Writing to a non-blocking descriptor without ever blocking for long, and
// without the process being killed by SIGPIPE when a pipe's reader is gone.
#include <cstddef>
#include <cstdint>

namespace platform {

enum class WriteResult { kDone, kFailed, kStalled };

// Writes all `size` bytes; gives up with kStalled when the descriptor accepts
// nothing for `stall_ms` milliseconds, with kFailed on an error (EPIPE included).
WriteResult write_all(int fd, const uint8_t* data, std::size_t size, int stall_ms);

}  // namespace platform
