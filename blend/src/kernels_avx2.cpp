// Four doubles per operation: AVX2 (this file is built with -mavx2, never with FMA).
#include "kernels.h"
#include "kernels_vector.h"
#include "vector_avx2.h"

MORVANE_DEFINE_VECTOR_KERNELS(avx2, Avx2)
