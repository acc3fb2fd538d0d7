#include "import_labels.h"

#include <gltf/message_text.h>

#include <sstream>

namespace keyframes::gltf {

std::string itemLabel(const char* kind, size_t index, const std::string& name)
{
    std::string text = std::string(kind) + " " + std::to_string(index);
    if (!name.empty())
        text += " (" + quotedText(name) + ")";
    return text;
}

std::string meshLabel(const tinygltf::Model& model, int mesh)
{
    return itemLabel("mesh", static_cast<size_t>(mesh), model.meshes[static_cast<size_t>(mesh)].name);
}

std::string animationLabel(const tinygltf::Model& model, int animation)
{
    return itemLabel(
        "animation", static_cast<size_t>(animation), model.animations[static_cast<size_t>(animation)].name);
}

std::string shortNumber(double value)
{
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

}  // namespace keyframes::gltf
