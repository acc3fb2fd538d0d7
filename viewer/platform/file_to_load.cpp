#include "platform/file_to_load.h"

#include "platform/message_text.h"
#include "platform/types.h"

#include <xfile/file_bytes.h>

namespace platform {

std::vector<std::byte> ReadFileToLoad(const std::string& path, const char* operation, std::uintmax_t maxBytes)
{
    std::vector<std::byte> bytes;
    if (const std::string problem = xfile::readRegularFile(path, maxBytes, bytes); !problem.empty())
        throw Failure(std::string(operation) + ": cannot read " + QuotedName(path) + ": " + problem);
    return bytes;
}

}  // namespace platform
