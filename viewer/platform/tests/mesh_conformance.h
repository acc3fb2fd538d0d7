// What the mesh and material-buffer cases need of an implementation, and the
// implementations that one build tests (mesh_makers_linux.cpp or
// mesh_makers_windows.cpp; the recording platform in both).
#pragma once

#include "platform/graphics.h"
#include "platform/window.h"
#include <xfile/xfile.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace platform::conformance {

// One implementation: loads a mesh that the .x writer made of a source mesh.
class MeshMaker {
public:
    virtual ~MeshMaker() = default;
    virtual MeshLoad Load(const xfile::SourceMesh& source) = 0;
};

struct Implementation {
    const char* name;
    std::function<std::unique_ptr<MeshMaker>()> make;
};

inline void PrintTo(const Implementation& implementation, std::ostream* out)
{
    *out << implementation.name;
}

// The recording platform, which serves the reader's mesh from memory.
std::unique_ptr<MeshMaker> MakeRecordingMeshes();

// A real renderer on a window of its platform, as the viewer's composition root pairs
// them: a windowed device on the window, meshes loaded from .x files in a folder of its
// own (removed when it goes). The window outlives the graphics objects.
std::unique_ptr<MeshMaker> MakeFileMeshes(
    std::unique_ptr<Window> window, const std::function<std::unique_ptr<GraphicsSystem>(Window&)>& graphics);

// This build's implementations.
std::vector<Implementation> Implementations();

}  // namespace platform::conformance
