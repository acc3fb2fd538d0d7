// Key frames held in GL buffers, blended by the GPU (blend/gpu's compute shader)
// straight into a GlMesh's vertex buffer.
#include "platform/gl/gl_factory.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_objects.h"

#include <morvane_gpu.hpp>

#include <string>
#include <vector>

namespace platform::gl {

namespace {

morvane::gpu::Scheme SchemeOf(BlendScheme scheme)
{
    switch (scheme) {
    case BlendScheme::Linear:
        return morvane::gpu::Scheme::linear;
    case BlendScheme::Hermite:
        return morvane::gpu::Scheme::hermite;
    case BlendScheme::CatmullRom:
        break;
    }
    return morvane::gpu::Scheme::catmull_rom;
}

class GpuKeyFrames final : public HeldKeyFrames {
public:
    explicit GpuKeyFrames(std::unique_ptr<morvane::gpu::Blender> blender) : blender_(std::move(blender)) { }

    void Hold(const std::vector<std::span<const float>>& frames) override
    {
        std::vector<Buffer> buffers;
        std::vector<std::size_t> sizes;
        for (const std::span<const float> frame : frames) {
            buffers.push_back(MakeBuffer());
            glBindBuffer(GL_ARRAY_BUFFER, buffers.back().get());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.size_bytes()), frame.data(), GL_STATIC_DRAW);
            sizes.push_back(frame.size());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (const GLenum error = glGetError(); error != GL_NO_ERROR)
            throw Failure("the key frames cannot be held in GL buffers: OpenGL error " + std::to_string(error));
        frames_ = std::move(buffers);
        floats_ = std::move(sizes);
    }

    void BlendInto(
        Mesh& mesh, BlendScheme scheme, const std::array<int32_t, 4>& frames, std::size_t floats, float t) override
    {
        auto* target = dynamic_cast<GlMesh*>(&mesh);
        if (target == nullptr)
            throw Failure("the GPU blends only into an OpenGL mesh");
        if (floats * sizeof(float) > target->VertexBufferBytes())
            throw Failure("the mesh's vertex buffer holds fewer than " + std::to_string(floats) + " floats");
        const morvane::gpu::Scheme s = SchemeOf(scheme);
        const std::size_t first = s == morvane::gpu::Scheme::linear ? 1 : 0;
        std::array<unsigned, 4> inputs {};
        for (std::size_t i = 0; i < morvane::gpu::input_count(s); ++i) {
            const int32_t frame = frames[first + i];
            if (frame < 0 || static_cast<std::size_t>(frame) >= frames_.size())
                throw Failure("key frame " + std::to_string(frame) + " is not held on the GPU");
            if (floats_[static_cast<std::size_t>(frame)] < floats)
                throw Failure("key frame " + std::to_string(frame) + " holds fewer than " + std::to_string(floats) +
                    " floats on the GPU");
            inputs[i] = frames_[static_cast<std::size_t>(frame)].get();
        }
        if (!blender_->blend_buffers(
                s, target->VertexBufferName(), std::span(inputs.data(), morvane::gpu::input_count(s)), floats, t))
            throw Failure("the GPU blend failed (an OpenGL error)");
    }

private:
    std::unique_ptr<morvane::gpu::Blender> blender_;
    std::vector<Buffer> frames_;
    std::vector<std::size_t> floats_;
};

}  // namespace

HeldKeyFramesMaker GpuKeyFrameHolder(GlProcLoader load)
{
    return [load](const FloatBlends& cpu, std::string& why) -> std::unique_ptr<HeldKeyFrames> {
        if (load == nullptr) {
            why = "the window offers no loader of OpenGL 4.3 functions";
            return nullptr;
        }
        morvane::gpu::StartResult start = morvane::gpu::Blender::start(load, {cpu.linear, cpu.hermite, cpu.catmullRom});
        if (start.blender == nullptr) {
            why = start.message;
            return nullptr;
        }
        return std::make_unique<GpuKeyFrames>(std::move(start.blender));
    };
}

}  // namespace platform::gl
