// The import's first step: a stranger's glTF file as a tinygltf model.
//
// Before tinygltf sees the bytes, a GLB's chunks are checked against its
// length and the JSON is scanned (json_scan.h): too deep, integers beyond
// their range, what the parse would build beyond the budget, and a GLB that
// lets more than one buffer stand for its BIN chunk are refused; the values
// of "extras" and "extensions", which keyframe-gen does not use, are blanked.
// tinygltf then reads the files that buffer and image URIs name through
// callbacks that keep it inside the glTF file's folder (confined_files.h),
// each below what is left of kMaxInputBytes, their bytes added to the
// budget's input. Images stay encoded as the file has them (a URI's bytes in
// Image::image, nothing for an image in a buffer view): only those that a
// material of the chosen mesh uses are decoded, later (decodeModelImage).
#pragma once

#include "accessor_data.h"
#include "confined_files.h"
#include <gltf/image_files.h>
#include <gltf/import_budget.h>

#include <tiny_gltf.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

// Reads `bytes` (a .gltf file's text or a .glb file) into `model`; throws
// ImportError. `notes` receives what was left out (an image whose file is
// not there) and tinygltf's warnings, each on one line.
void readGltf(std::span<const std::byte> bytes, const ConfinedFolder& folder, ImportBudget& budget,
    tinygltf::Model& model, std::vector<std::string>& notes);

// Decodes image `index` of a model that readGltf read, charging its pixels
// (checked before it is decoded) to the budget. Empty string on success, else
// what is wrong; throws ImportError when over budget.
std::string decodeModelImage(
    const tinygltf::Model& model, const AccessorReader& reader, int index, ImportBudget& budget, Image& out);

// tinygltf's messages as one line: lines joined with "; ", each escaped.
std::string oneLine(const std::string& text);

}  // namespace keyframes::gltf
