// The GPU blender: the compute shader's program, its dispatch over caller-owned
// buffers, and the start-up probe against the CPU library.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gl_functions.h"
#include "morvane_gpu.hpp"
#include "probe_set.h"
#include "shader_source.h"

namespace morvane::gpu {

struct Blender::State {
    GlFunctions gl;
    Conversions conversions = Conversions::native;
    GLuint program = 0;
    GLint scheme_location = -1, count_location = -1, t_location = -1;
    GLint max_block_bytes = 0;         // the largest buffer range one binding may show
    GLint offset_alignment = 1;        // bytes
    std::array<GLuint, 5> scratch {};  // blend_arrays' buffers: dest, then the inputs
    std::size_t scratch_floats = 0;
    std::size_t dispatch_limit = 0;  // floats per dispatch; 0: no limit of the caller's

    ~State()
    {
        if (scratch[0] != 0)
            gl.DeleteBuffers(static_cast<GLsizei>(scratch.size()), scratch.data());
        if (program != 0)
            gl.DeleteProgram(program);
    }
};

namespace {

constexpr GLuint kGroupSize = 64;     // local_size_x of the shader
constexpr GLuint kMaxGroups = 65535;  // the least GL_MAX_COMPUTE_WORK_GROUP_COUNT any GL 4.3 has

// A shader's or a program's info log, through the pair of functions of its kind
// (GetShaderiv and GetShaderInfoLog, or GetProgramiv and GetProgramInfoLog).
std::string info_log(GLuint object, PFNGLGETSHADERIVPROC get_length, PFNGLGETSHADERINFOLOGPROC get_log)
{
    GLint length = 0;
    get_length(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    get_log(object, length, nullptr, log.data());
    return log.c_str();
}

// The linked program, or 0 with the compiler's or linker's words in `why`.
GLuint build_program(const GlFunctions& gl, Conversions conversions, std::string& why)
{
    const char* parts[] = {"#version 430 core\n",
        conversions == Conversions::native ? "#define MORVANE_NATIVE_CONVERSIONS 1\n" : "\n", "#line 1\n",
        blend_shader_source};
    const GLuint shader = gl.CreateShader(GL_COMPUTE_SHADER);
    gl.ShaderSource(shader, static_cast<GLsizei>(std::size(parts)), parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        why = "the blend shader does not compile: " + info_log(shader, gl.GetShaderiv, gl.GetShaderInfoLog);
        gl.DeleteShader(shader);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    gl.DeleteShader(shader);
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        why = "the blend shader does not link: " + info_log(program, gl.GetProgramiv, gl.GetProgramInfoLog);
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

bool has_extension(const GlFunctions& gl, const char* name)
{
    GLint extensions = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const auto* extension = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Why this context cannot run the blends, or empty: GL 4.3 for compute
// shaders, doubles (core since 4.0; the extension names them for older ones).
std::string missing_features(const GlFunctions& gl)
{
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const std::string have = version != nullptr ? version : "unknown";
    if (major < 4 || (major == 4 && minor < 3))
        return "OpenGL 4.3 (compute shaders) is missing: the context has " + have;
    if (!has_extension(gl, "GL_ARB_gpu_shader_fp64"))
        return "GL_ARB_gpu_shader_fp64 (double-precision shaders) is missing: the context has " + have;
    return {};
}

const char* scheme_name(Scheme scheme)
{
    switch (scheme) {
    case Scheme::linear:
        return "linear";
    case Scheme::hermite:
        return "hermite";
    case Scheme::catmull_rom:
        break;
    }
    return "catmull-rom";
}

const char* conversions_name(Conversions conversions)
{
    return conversions == Conversions::native ? "native conversions" : "integer conversions";
}

std::string float_text(float x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(x), std::bit_cast<std::uint32_t>(x));
    return text;
}

// Bit for bit, except that any NaN matches any NaN: which NaN an operation on
// two NaNs returns depends on the operand order, which the arithmetic does not fix.
bool same_bits(float expected, float actual)
{
    if (std::isnan(expected))
        return std::isnan(actual);
    return std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual);
}

void blend_on_cpu(const CpuBlends& cpu, const ProbeBatch& batch, float* dest)
{
    const std::size_t n = batch.inputs[0].size();
    const auto& in = batch.inputs;
    switch (batch.scheme) {
    case Scheme::linear:
        cpu.linear(dest, in[0].data(), in[1].data(), n, batch.t);
        return;
    case Scheme::hermite:
        cpu.hermite(dest, in[0].data(), in[1].data(), in[2].data(), in[3].data(), n, batch.t);
        return;
    case Scheme::catmull_rom:
        cpu.catmull_rom(dest, in[0].data(), in[1].data(), in[2].data(), in[3].data(), n, batch.t);
        return;
    }
}

}  // namespace

Blender::Blender(std::unique_ptr<State> state) : state_(std::move(state))
{
}
Blender::~Blender() = default;

Conversions Blender::conversions() const
{
    return state_->conversions;
}

StartResult Blender::start(ProcLoader load, const CpuBlends& cpu, Conversions conversions)
{
    auto state = std::make_unique<State>();
    GlFunctions& gl = state->gl;
    if (const std::string missing = gl.load_all(load); !missing.empty())
        return {nullptr, StartStatus::unsupported, "the GL function " + missing + " is missing"};
    if (std::string missing = missing_features(gl); !missing.empty())
        return {nullptr, StartStatus::unsupported, std::move(missing)};
    std::string why;
    state->program = build_program(gl, conversions, why);
    if (state->program == 0)
        return {nullptr, StartStatus::shader_failed, std::move(why)};
    state->conversions = conversions;
    state->scheme_location = gl.GetUniformLocation(state->program, "scheme");
    state->count_location = gl.GetUniformLocation(state->program, "count");
    state->t_location = gl.GetUniformLocation(state->program, "t_bits");
    gl.GetIntegerv(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &state->max_block_bytes);
    gl.GetIntegerv(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, &state->offset_alignment);
    state->offset_alignment = std::max(state->offset_alignment, 4);
    std::unique_ptr<Blender> blender(new Blender(std::move(state)));
    if (std::string difference = blender->probe(cpu); !difference.empty())
        return {nullptr, StartStatus::probe_differs,
            std::string("the GPU blends differ from the CPU library (") + conversions_name(conversions) +
                "): " + difference};
    return {std::move(blender), StartStatus::ready,
        std::string("the GPU blends match the CPU library bit for bit (") + conversions_name(conversions) + ")"};
}

StartResult Blender::start(ProcLoader load, const CpuBlends& cpu)
{
    StartResult native = start(load, cpu, Conversions::native);
    if (native.status == StartStatus::ready || native.status == StartStatus::unsupported)
        return native;
    StartResult integer = start(load, cpu, Conversions::integer);
    if (integer.status != StartStatus::ready)
        integer.message = native.message + "; " + integer.message;
    return integer;
}

bool Blender::blend_buffers(Scheme scheme, unsigned dest, std::span<const unsigned> inputs, std::size_t count, float t)
{
    State& s = *state_;
    const GlFunctions& gl = s.gl;
    if (inputs.size() != input_count(scheme))
        return false;
    if (count == 0)
        return true;
    while (gl.GetError() != GL_NO_ERROR) { }
    GLint previous_program = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &previous_program);
    gl.UseProgram(s.program);
    gl.Uniform1ui(s.scheme_location, static_cast<GLuint>(scheme));
    gl.Uniform1ui(s.t_location, std::bit_cast<GLuint>(t));
    // One binding shows at most max_block_bytes; longer arrays go in pieces
    // whose starts keep the offset alignment.
    const std::size_t alignment_floats = static_cast<std::size_t>(s.offset_alignment) / sizeof(float);
    std::size_t piece = static_cast<std::size_t>(s.max_block_bytes) / sizeof(float);
    piece = std::max<std::size_t>(piece / alignment_floats * alignment_floats, alignment_floats);
    piece = std::min<std::size_t>(piece, std::size_t {1} << 30);  // count is a uint in the shader
    if (s.dispatch_limit != 0)
        piece = std::min(piece, std::max(s.dispatch_limit / alignment_floats, std::size_t {1}) * alignment_floats);
    for (std::size_t first = 0; first < count; first += piece) {
        const std::size_t n = std::min(piece, count - first);
        const auto offset = static_cast<GLintptr>(first * sizeof(float));
        const auto bytes = static_cast<GLsizeiptr>(n * sizeof(float));
        gl.BindBufferRange(GL_SHADER_STORAGE_BUFFER, 0, dest, offset, bytes);
        for (GLuint binding = 1; binding <= 4; ++binding) {
            // The linear scheme reads two inputs; the other bindings repeat them.
            const unsigned buffer = inputs[(binding - 1) % inputs.size()];
            gl.BindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, buffer, offset, bytes);
        }
        gl.Uniform1ui(s.count_location, static_cast<GLuint>(n));
        const auto groups = static_cast<GLuint>(std::min<std::size_t>((n + kGroupSize - 1) / kGroupSize, kMaxGroups));
        gl.DispatchCompute(groups, 1, 1);
    }
    for (GLuint binding = 0; binding <= 4; ++binding)
        gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, 0);
    gl.MemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    gl.UseProgram(static_cast<GLuint>(previous_program));
    return gl.GetError() == GL_NO_ERROR;
}

void Blender::limit_dispatch(std::size_t floats)
{
    state_->dispatch_limit = floats;
}

bool Blender::blend_arrays(Scheme scheme, float* dest, std::span<const float* const> inputs, std::size_t count, float t)
{
    State& s = *state_;
    const GlFunctions& gl = s.gl;
    if (inputs.size() != input_count(scheme))
        return false;
    if (count == 0)
        return true;
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(float));
    if (s.scratch[0] == 0)
        gl.GenBuffers(static_cast<GLsizei>(s.scratch.size()), s.scratch.data());
    GLint previous_buffer = 0;
    gl.GetIntegerv(GL_SHADER_STORAGE_BUFFER_BINDING, &previous_buffer);
    for (std::size_t i = 0; i <= inputs.size(); ++i) {
        gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, s.scratch[i]);
        if (count > s.scratch_floats)
            gl.BufferData(GL_SHADER_STORAGE_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        if (i > 0)
            gl.BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, inputs[i - 1]);
    }
    if (count > s.scratch_floats && inputs.size() < 4) {
        for (std::size_t i = inputs.size() + 1; i < s.scratch.size(); ++i) {
            gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, s.scratch[i]);
            gl.BufferData(GL_SHADER_STORAGE_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        }
    }
    s.scratch_floats = std::max(s.scratch_floats, count);
    const std::span<const unsigned> buffers(s.scratch.data() + 1, inputs.size());
    bool ok = blend_buffers(scheme, s.scratch[0], buffers, count, t);
    if (ok) {
        gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, s.scratch[0]);
        gl.GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, dest);
        ok = gl.GetError() == GL_NO_ERROR;
    }
    gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(previous_buffer));
    return ok;
}

std::string Blender::probe(const CpuBlends& cpu)
{
    for (const ProbeBatch& batch : probe_batches()) {
        const std::size_t n = batch.inputs[0].size();
        const std::size_t inputs = input_count(batch.scheme);
        std::vector<float> expected(n), actual(n);
        blend_on_cpu(cpu, batch, expected.data());
        std::array<const float*, 4> pointers {};
        for (std::size_t i = 0; i < inputs; ++i)
            pointers[i] = batch.inputs[i].data();
        if (!blend_arrays(batch.scheme, actual.data(), std::span(pointers.data(), inputs), n, batch.t))
            return std::string("a GL error in the ") + scheme_name(batch.scheme) + " blend";
        for (std::size_t k = 0; k < n; ++k) {
            if (same_bits(expected[k], actual[k]))
                continue;
            std::string text = std::string(scheme_name(batch.scheme)) + " at t = " + float_text(batch.t) + " of";
            for (std::size_t i = 0; i < inputs; ++i)
                text += (i == 0 ? " " : ", ") + float_text(batch.inputs[i][k]);
            return text + ": CPU " + float_text(expected[k]) + ", GPU " + float_text(actual[k]);
        }
    }
    return {};
}

}  // namespace morvane::gpu
