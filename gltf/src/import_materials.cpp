#include "import_materials.h"

#include "colour.h"
#include "gltf_read.h"
#include "import_labels.h"
#include <gltf/gltf_import.h>
#include <gltf/image_files.h>

#include <algorithm>

namespace keyframes::gltf {
namespace {

// glTF image `index` as a PNG file beside the key frames.
OutputFile textureFile(const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, int index)
{
    const tinygltf::Image& source = model.images[static_cast<size_t>(index)];
    const std::string name = itemLabel("image", static_cast<size_t>(index), source.name);
    Image image;
    if (std::string problem = decodeModelImage(model, reader, index, budget, image); !problem.empty())
        fail(name + ": " + problem);
    OutputFile out;
    out.name = importedTextureName(index);
    budget.spend(image.pixels.size(), "the PNG file of " + name);
    out.bytes = encodePng(image);
    if (out.bytes.empty())
        fail(name + " cannot be written as PNG");
    return out;
}

xfile::Material materialOf(
    const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, int index, ImportedMaterials& out)
{
    xfile::Material material;
    material.diffuse = {1, 1, 1, 1};
    if (index < 0)
        return material;
    const tinygltf::Material& source = model.materials[static_cast<size_t>(index)];
    const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
        material.diffuse = {linearToDisplay(factor[0]), linearToDisplay(factor[1]), linearToDisplay(factor[2]),
            static_cast<float>(std::clamp(factor[3], 0.0, 1.0))};
    if (source.emissiveFactor.size() == 3)
        material.emissive = {linearToDisplay(source.emissiveFactor[0]), linearToDisplay(source.emissiveFactor[1]),
            linearToDisplay(source.emissiveFactor[2])};
    const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
    if (texture < 0)
        return material;
    const std::string where = itemLabel("material", static_cast<size_t>(index), source.name) + ": ";
    if (static_cast<size_t>(texture) >= model.textures.size())
        fail(where + "uses texture " + std::to_string(texture) + ", which does not exist");
    const int image = model.textures[static_cast<size_t>(texture)].source;
    if (image < 0 || static_cast<size_t>(image) >= model.images.size())
        fail(where + "texture " + std::to_string(texture) + " has no image that keyframe-gen can read");
    if (!out.textures.count(image)) {
        try {
            out.textures.emplace(image, textureFile(model, reader, budget, image));
        } catch (const ImportError& e) {
            fail(where + e.what());
        }
    }
    material.textureFilename = importedTextureName(image);
    return material;
}

}  // namespace

ImportedMaterials readMaterials(
    const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, const MeshGeometry& geometry)
{
    ImportedMaterials out;
    for (const int index : geometry.materials)
        out.materials.push_back(materialOf(model, reader, budget, index, out));
    return out;
}

}  // namespace keyframes::gltf
