// The threads bench's stream with AVX: eight floats per store (built with -mavx).
#include "stream_sum.h"

void stream_sum_avx(float* d, const float* const* in, int m, std::size_t n)
{
    stream_sums::stream_sum<stream_sums::Avx>(d, in, m, n);
}
