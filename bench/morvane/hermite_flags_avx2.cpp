// The library's Hermite loop as the compiler makes it under other
// code-generation flags: built once per flag set (CMakeLists.txt), each time
// as the function that HERMITE_FLAGS_NAME names in kernel_variants.h.
#include "kernel_variants.h"
#include "kernels_vector.h"
#include "vector_avx2.h"

void kernel_variants::HERMITE_FLAGS_NAME(float* d, const float* p0, const float* p1, const float* p2, const float* p3,
    std::size_t n, const morvane::HermiteWeights& w)
{
    morvane::VectorKernels<morvane::Avx2, false>::hermite(d, p0, p1, p2, p3, n, w);
}
