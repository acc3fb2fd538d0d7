// The compute shader's text (blend.comp.glsl), without its #version line.
#pragma once

namespace morvane::gpu {

extern const char* const blend_shader_source;

}  // namespace morvane::gpu
