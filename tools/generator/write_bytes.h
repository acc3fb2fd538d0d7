// Writing bytes to an open file whole, and the words for what failed.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace keyframes {

// Writes all of `bytes` to `fd` (again after a short write or EINTR). 0 on
// success, else the errno.
int writeAll(int fd, std::span<const std::byte> bytes);

// The system's words for errno `error` ("No space left on device"); never
// "Success": 0, which means a caller lost the cause, reads "cause unknown".
std::string errorText(int error);

}  // namespace keyframes
