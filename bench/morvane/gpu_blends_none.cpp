// A build without the GPU component: no GPU rows.
#include "blends.h"

BlendFn gpu_arrays_blend(Blend)
{
    return nullptr;
}

BlendFn gpu_buffers_blend(Blend)
{
    return nullptr;
}
