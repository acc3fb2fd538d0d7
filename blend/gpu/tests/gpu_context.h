// What the GPU tests share: one windowless context for the process, the CPU
// library's blends, and the skip where this machine has no GPU path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "egl_context.h"
#include "morvane_gpu.hpp"

namespace morvane::gpu::testing {

// The library's own float-array blends.
CpuBlends library_blends();

// The process's context, current on this thread; null with the reason in `why`.
EglContext* shared_context(std::string& why);

// Whether the context runs on Mesa's llvmpipe, where the probe must pass.
bool on_llvmpipe();

}  // namespace morvane::gpu::testing

// Skips the test, with the reason, where there is no GL 4.3 context with fp64;
// on other drivers than llvmpipe also where their doubles fail the probe.
#define MORVANE_GPU_REQUIRE_CONTEXT()                                                                                  \
    do {                                                                                                               \
        std::string morvane_why;                                                                                       \
        if (::morvane::gpu::testing::shared_context(morvane_why) == nullptr)                                           \
            GTEST_SKIP() << "no GL context: " << morvane_why;                                                          \
    } while (false)

#define MORVANE_GPU_SKIP_UNLESS_STARTED(result)                                                                        \
    do {                                                                                                               \
        if ((result).status == ::morvane::gpu::StartStatus::unsupported)                                               \
            GTEST_SKIP() << (result).message;                                                                          \
        if ((result).status == ::morvane::gpu::StartStatus::probe_differs && !::morvane::gpu::testing::on_llvmpipe())  \
            GTEST_SKIP() << "this driver's doubles are not the CPU's: " << (result).message;                           \
        ASSERT_EQ((result).status, ::morvane::gpu::StartStatus::ready) << (result).message;                            \
    } while (false)
