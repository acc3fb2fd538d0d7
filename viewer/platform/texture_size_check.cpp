#include "platform/texture_size_check.h"

#include "platform/message_text.h"
#include "platform/types.h"

namespace platform {

void CheckTextureSize(
    const char* operation, const std::string& name, int width, int height, int64_t maxSide, std::size_t fileBytes)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0)
        throw Failure(std::string(operation) + ": " + QuotedName(name) + " is " + size);
    if (width > maxSide || height > maxSide)
        throw Failure(std::string(operation) + ": " + QuotedName(name) + " is " + size +
            ", more than the renderer takes (" + std::to_string(maxSide) + " a side)");
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kPixelsOfAnyFile && pixels / kPixelsPerFileByte >= fileBytes)
        throw Failure(std::string(operation) + ": " + QuotedName(name) + " says it is " + size + ", more than " +
            std::to_string(fileBytes) + " bytes can hold");
}

}  // namespace platform
