// The blends on the GPU (blend/gpu), on a windowless EGL context: as a caller
// with host arrays meets them (upload, blend, read back: GpuArrays) and as a
// renderer does, on buffers that stay in GL (blend and wait: GpuBuffers). On
// Mesa's llvmpipe the "GPU" is this machine's own cores.
#include <GL/glcorearb.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "blends.h"
#include "egl_context.h"
#include "morvane_gpu.hpp"
#include <morvane.h>

namespace {

using morvane::gpu::Scheme;

struct GpuPath {
    std::unique_ptr<morvane::gpu::EglContext> context;
    std::unique_ptr<morvane::gpu::Blender> blender;
    PFNGLFINISHPROC finish = nullptr;
    PFNGLGENBUFFERSPROC gen_buffers = nullptr;
    PFNGLBINDBUFFERPROC bind_buffer = nullptr;
    PFNGLBUFFERDATAPROC buffer_data = nullptr;
    std::array<GLuint, 5> buffers {};  // dest, p0..p3, resident
    std::size_t resident_floats = 0;
};

GpuPath* gpu_path()
{
    static const std::unique_ptr<GpuPath> path = [] {
        auto p = std::make_unique<GpuPath>();
        std::string why;
        p->context = morvane::gpu::EglContext::create(why);
        if (p->context == nullptr) {
            std::fprintf(stderr, "GPU blends not run: %s\n", why.c_str());
            return std::unique_ptr<GpuPath>();
        }
        const morvane::gpu::ProcLoader load = morvane::gpu::EglContext::loader();
        morvane::gpu::StartResult start =
            morvane::gpu::Blender::start(load, {AnimateFloatsLinear, AnimateFloatsHermite, AnimateFloatsCatmullRom});
        std::fprintf(stderr, "GPU blends: %s\n", start.message.c_str());
        if (start.blender == nullptr)
            return std::unique_ptr<GpuPath>();
        p->blender = std::move(start.blender);
        p->finish = reinterpret_cast<PFNGLFINISHPROC>(load("glFinish"));
        p->gen_buffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(load("glGenBuffers"));
        p->bind_buffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(load("glBindBuffer"));
        p->buffer_data = reinterpret_cast<PFNGLBUFFERDATAPROC>(load("glBufferData"));
        p->gen_buffers(static_cast<GLsizei>(p->buffers.size()), p->buffers.data());
        return p;
    }();
    return path.get();
}

Scheme scheme_of(Blend b)
{
    return is_linear(b) ? Scheme::linear
                        : (b == Blend::Hermite || b == Blend::HermiteEx ? Scheme::hermite : Scheme::catmull_rom);
}

template <Blend B>
void arrays(float* d, const std::array<const float*, 4>& p, int n, float t)
{
    const std::size_t floats = static_cast<std::size_t>(n) * floats_per_vertex(B);
    const std::array<const float*, 4> in = is_linear(B) ? std::array {p[1], p[2], p[2], p[2]} : p;
    gpu_path()->blender->blend_arrays(
        scheme_of(B), d, std::span(in.data(), morvane::gpu::input_count(scheme_of(B))), floats, t);
}

// The inputs are copied into GL buffers once (the largest size first asked
// for), as a renderer holds its key frames; each call blends and waits.
template <Blend B>
void buffers(float*, const std::array<const float*, 4>& p, int n, float t)
{
    GpuPath& g = *gpu_path();
    const std::size_t floats = static_cast<std::size_t>(n) * floats_per_vertex(B);
    if (floats > g.resident_floats) {
        const auto bytes = static_cast<GLsizeiptr>(floats * sizeof(float));
        for (std::size_t i = 0; i < g.buffers.size(); ++i) {
            g.bind_buffer(GL_ARRAY_BUFFER, g.buffers[i]);
            g.buffer_data(GL_ARRAY_BUFFER, bytes, i == 0 ? nullptr : p[i - 1], GL_DYNAMIC_DRAW);
        }
        g.resident_floats = floats;
    }
    const std::array<unsigned, 4> in = is_linear(B)
        ? std::array {g.buffers[2], g.buffers[3], 0u, 0u}
        : std::array {g.buffers[1], g.buffers[2], g.buffers[3], g.buffers[4]};
    g.blender->blend_buffers(
        scheme_of(B), g.buffers[0], std::span(in.data(), morvane::gpu::input_count(scheme_of(B))), floats, t);
    g.finish();
}

template <template <Blend> class Pick>
BlendFn pick(Blend b)
{
    if (gpu_path() == nullptr)
        return nullptr;
    switch (b) {
    case Blend::Linear:
        return Pick<Blend::Linear>::fn;
    case Blend::Hermite:
        return Pick<Blend::Hermite>::fn;
    case Blend::CatmullRom:
        return Pick<Blend::CatmullRom>::fn;
    case Blend::LinearEx:
        return Pick<Blend::LinearEx>::fn;
    case Blend::HermiteEx:
        return Pick<Blend::HermiteEx>::fn;
    case Blend::CatmullRomEx:
        return Pick<Blend::CatmullRomEx>::fn;
    }
    return nullptr;
}

template <Blend B>
struct Arrays {
    static constexpr BlendFn fn = arrays<B>;
};
template <Blend B>
struct Buffers {
    static constexpr BlendFn fn = buffers<B>;
};

}  // namespace

BlendFn gpu_arrays_blend(Blend b)
{
    return pick<Arrays>(b);
}

BlendFn gpu_buffers_blend(Blend b)
{
    return pick<Buffers>(b);
}
