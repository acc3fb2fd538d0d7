// The Linux build's implementations: the recording platform, and OpenGL on an SDL
// window under a private X server.
#include "mesh_conformance.h"
#include "platform/gl/gl_graphics.h"
#include "platform/sdl/sdl_gl_window.h"
#include "platform/sdl/sdl_window.h"
#include "xvfb_fixture.h"

namespace platform::conformance {
namespace {

class GlMaker final : public MeshMaker {
public:
    MeshLoad Load(const xfile::SourceMesh& source) override { return meshes_->Load(source); }

private:
    testing::XvfbServer server_;  // first: the display outlives the objects drawn on it
    std::unique_ptr<MeshMaker> meshes_ = MakeFileMeshes(
        std::make_unique<sdl::SdlWindow>(WindowDesign {"conformance", 0, 0, 312, 213}), [](Window& window) {
            return std::make_unique<gl::GlGraphicsSystem>(
                std::make_shared<sdl::SdlGlWindow>(static_cast<sdl::SdlWindow&>(window).Native()));
        });
};

}  // namespace

std::vector<Implementation> Implementations()
{
    return {{"Recording", MakeRecordingMeshes}, {"Gl", [] { return std::make_unique<GlMaker>(); }}};
}

}  // namespace platform::conformance
