// The inputs the start-up probe blends on the GPU and on the CPU: special values,
// halfway cases of every rounding to single, values that round to subnormals or
// overflow, and a fixed pseudo-random spread, at values of t that drive each
// weight through its own rounding (to subnormals and infinities included).
#pragma once

#include <array>
#include <vector>

#include "morvane_gpu.hpp"

namespace morvane::gpu {

struct ProbeBatch {
    Scheme scheme;
    float t;
    std::array<std::vector<float>, 4> inputs;  // the first input_count(scheme) are used, all of one length
};

std::vector<ProbeBatch> probe_batches();

}  // namespace morvane::gpu
