#include "shell/keyframe_file.h"

#include <algorithm>
#include <cctype>

namespace shell {

bool IsKeyFrameFile(const std::string& path)
{
    const auto endsWith = [&path](const std::string& ending) {
        return path.size() >= ending.size() &&
            std::equal(ending.rbegin(), ending.rend(), path.rbegin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return endsWith(".glb") || endsWith(".gltf");
}

}  // namespace shell
