// The threads bench's stream with AVX-512F: sixteen floats per store (built with -mavx512f).
#include "stream_sum.h"

void stream_sum_avx512(float* d, const float* const* in, int m, std::size_t n)
{
    stream_sums::stream_sum<stream_sums::Avx512>(d, in, m, n);
}
