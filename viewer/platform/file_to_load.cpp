#include "platform/file_to_load.h"

#include "platform/message_text.h"
#include "platform/types.h"

#include <xfile/file_beneath.h>
#include <xfile/file_bytes.h>

namespace platform {

std::vector<std::byte> ReadFileToLoad(const std::string& path, const char* operation, std::uintmax_t maxBytes)
{
    std::vector<std::byte> bytes;
    if (const std::string problem = xfile::readRegularFile(path, maxBytes, bytes); !problem.empty())
        throw Failure(std::string(operation) + ": cannot read " + QuotedName(path) + ": " + problem);
    return bytes;
}

std::vector<std::byte> ReadFileBeneathToLoad(
    const std::string& folder, const std::string& name, const char* operation, std::uintmax_t maxBytes)
{
    std::vector<std::byte> bytes;
    if (const xfile::BeneathResult read = xfile::readFileBeneath(folder, name, maxBytes, bytes); !read.ok())
        throw Failure(std::string(operation) + ": cannot read " + QuotedName(folder + name) + ": " + read.text);
    return bytes;
}

}  // namespace platform
