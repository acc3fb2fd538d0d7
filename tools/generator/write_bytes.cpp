#include "generator/write_bytes.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace keyframes {

int writeAll(int fd, std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno != 0 ? errno : EIO;
        }
        if (written == 0)
            return EIO;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string errorText(int error)
{
    if (error == 0)
        return "cause unknown";
    return std::strerror(error);
}

}  // namespace keyframes
