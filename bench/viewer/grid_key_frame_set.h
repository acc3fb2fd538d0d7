// A key-frame set of a given size for the viewer's benchmark, made at run time:
// a square grid of vertices with normals whose one morph target ripples it,
// written as a .glb file with tinygltf's writer, imported as the viewer's 13
// poses (<gltf/gltf_import.h>) and written beside it as binary .x files under
// the set's own names. The folder is temporary and goes with the object.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench_viewer {

class GridKeyFrameSet {
public:
    // A grid of side round(sqrt(vertices)) squared vertices in a new folder
    // below `parent`. Throws std::runtime_error naming what failed; nothing is
    // left behind then.
    GridKeyFrameSet(std::size_t vertices, const std::filesystem::path& parent);
    ~GridKeyFrameSet();
    GridKeyFrameSet(const GridKeyFrameSet&) = delete;
    GridKeyFrameSet& operator=(const GridKeyFrameSet&) = delete;

    // The folder of the 13 .x files, absolute, without a trailing separator (as --keyframes takes it).
    std::string folder() const;
    std::size_t gridVertices() const { return gridVertices_; }

private:
    std::filesystem::path folder_;
    std::size_t gridVertices_ = 0;
};

// The grid's side for about `vertices` vertices (at least 2).
std::size_t GridSide(std::size_t vertices);

// Whether the system's available memory (MemAvailable) holds `bytes`; false
// with the figures in `why` otherwise, and when it cannot be read.
bool MemoryHolds(std::size_t bytes, std::string& why);

}  // namespace bench_viewer
