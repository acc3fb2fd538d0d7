#include "gl_functions.h"

namespace morvane::gpu {

std::string GlFunctions::load_all(ProcLoader load)
{
#define MORVANE_GPU_LOAD(type, name)                                                                                   \
    name = reinterpret_cast<type>(load("gl" #name));                                                                   \
    if (name == nullptr)                                                                                               \
        return "gl" #name;
    MORVANE_GPU_GL_FUNCTIONS(MORVANE_GPU_LOAD)
#undef MORVANE_GPU_LOAD
    return {};
}

}  // namespace morvane::gpu
