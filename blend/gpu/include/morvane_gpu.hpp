// Morvane on the GPU: the three float-array blends as an OpenGL 4.3 compute
// shader in double precision (ARB_gpu_shader_fp64), giving the CPU library's
// bits where the driver's double arithmetic follows IEEE-754.
//
// The helper links no GL library: the caller makes a context current and hands
// over its loader (SDL_GL_GetProcAddress, eglGetProcAddress, ...). Nor does it
// link Morvane: the caller passes the library's three float-array functions,
// which the start-up probe compares the GPU with. Every call needs the context
// that was current at start(), current on the calling thread.
#pragma once

#include <morvane.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace morvane::gpu {

enum class Scheme { linear, hermite, catmull_rom };

// Inputs a scheme reads: p1, p2 for linear; p0..p3 for the splines.
constexpr std::size_t input_count(Scheme scheme)
{
    return scheme == Scheme::linear ? 2 : 4;
}

using ProcLoader = void* (*)(const char* name);

// The CPU library's blends, the probe's reference: its AnimateFloats* functions,
// or any callable that blends as they do.
struct CpuBlends {
    std::function<MorvaneBool(float*, const float*, const float*, std::size_t, float)> linear;
    std::function<MorvaneBool(float*, const float*, const float*, const float*, const float*, std::size_t, float)>
        hermite, catmull_rom;
};

// How the shader converts between float and double: through the language's
// own conversions, or with integer operations on the bits where the driver's
// conversions do not round (or keep subnormals) as the CPU does.
enum class Conversions { native, integer };

class Blender;

enum class StartStatus {
    ready,          // the probe matched bit for bit
    unsupported,    // no GL 4.3, no fp64, or a GL function missing
    shader_failed,  // the shader did not compile or link
    probe_differs,  // some probe bit differed from the CPU library (or a GL error)
};

struct StartResult {
    std::unique_ptr<Blender> blender;  // null unless status is ready
    StartStatus status;
    std::string message;  // why not, or which formulation passed
};

class Blender {
public:
    // Loads the GL functions, compiles the shader and blends the probe set on
    // the GPU against `cpu`: the native conversions first, the integer ones where
    // those differ. Null with a message when GL 4.3, fp64 or a compile is
    // missing, or when any probe bit differs in both formulations.
    static StartResult start(ProcLoader load, const CpuBlends& cpu);

    // The same, for one formulation only (the tests compare the two).
    static StartResult start(ProcLoader load, const CpuBlends& cpu, Conversions conversions);

    ~Blender();
    Blender(const Blender&) = delete;
    Blender& operator=(const Blender&) = delete;

    Conversions conversions() const;

    // Blends `count` floats of GL buffer objects the caller owns, each holding
    // the floats from its first byte on (inputs in the order of input_count()).
    // dest may be one of the inputs. Returns false on a GL error. The result is
    // ready for the next draw or read of dest (a memory barrier is issued).
    bool blend_buffers(Scheme scheme, unsigned dest, std::span<const unsigned> inputs, std::size_t count, float t);

    // At most `floats` floats per dispatch from now on (0: as many as one buffer
    // binding shows), rounded down to the driver's offset alignment: bounds the
    // time of one dispatch where a long one would trip the driver's watchdog.
    void limit_dispatch(std::size_t floats);

    // Blends host arrays through buffers of the helper's own: uploads, blends,
    // reads back into dest (count floats). Returns false on a GL error.
    bool blend_arrays(Scheme scheme, float* dest, std::span<const float* const> inputs, std::size_t count, float t);

    // The probe's verdict on this blender: empty when every bit matched `cpu`,
    // else the first difference, described.
    std::string probe(const CpuBlends& cpu);

    struct State;

private:
    explicit Blender(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace morvane::gpu
