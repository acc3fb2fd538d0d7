// The import's materials: each material of the merged mesh as the viewer's
// (its colours brought to the display's scale), and the images that their
// base-colour textures use, decoded and written as PNG files. Images that no
// material of the mesh uses are never decoded.
#pragma once

#include "accessor_data.h"
#include "import_geometry.h"
#include <gltf/import_budget.h>
#include <gltf/output_file.h>
#include <xfile/xfile.h>

#include <tiny_gltf.h>

#include <map>
#include <vector>

namespace keyframes::gltf {

struct ImportedMaterials {
    std::vector<xfile::Material> materials;  // one per geometry material
    std::map<int, OutputFile> textures;      // by glTF image
};

// Throws ImportError when a material names no texture or image that
// keyframe-gen can read.
ImportedMaterials readMaterials(
    const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, const MeshGeometry& geometry);

}  // namespace keyframes::gltf
