// The instruction mixes of the AVX2 kernels, without dependencies (see
// mix_kernels.h): four values per vector. Registers 10 to 15 hold constants
// that no instruction writes; each instruction writes one of 0 to 9, which
// nothing reads back.
// The stores write what the constants hold: dest ends up garbage.
#include "mix_kernels.h"

namespace {

// Four floats of each input per step; the loop's last step ends at n or before.
std::size_t steps(std::size_t n, std::size_t floats_per_step)
{
    return n / floats_per_step;
}

}  // namespace

// Per eight values: four widening loads, two subtractions, multiplications,
// additions and narrowings, two stores.
void mix_kernels::avx2::linear(float* d, const float* p1, const float* p2, std::size_t n)
{
    std::size_t k = steps(n, 8);
    if (k == 0)
        return;
    __asm__ __volatile__("vxorpd %%ymm10, %%ymm10, %%ymm10\n\t"
                         "vxorpd %%ymm11, %%ymm11, %%ymm11\n\t"
                         "1:\n\t"
                         "vcvtps2pd 16(%[a]), %%ymm0\n\t"
                         "vcvtps2pd 16(%[b]), %%ymm1\n\t"
                         "vcvtps2pd (%[a]), %%ymm2\n\t"
                         "vcvtps2pd (%[b]), %%ymm3\n\t"
                         "vsubpd %%ymm10, %%ymm11, %%ymm4\n\t"
                         "vsubpd %%ymm11, %%ymm10, %%ymm5\n\t"
                         "vmulpd %%ymm10, %%ymm11, %%ymm6\n\t"
                         "vmulpd %%ymm11, %%ymm10, %%ymm7\n\t"
                         "vaddpd %%ymm10, %%ymm11, %%ymm8\n\t"
                         "vaddpd %%ymm11, %%ymm10, %%ymm9\n\t"
                         "vcvtpd2ps %%ymm10, %%xmm0\n\t"
                         "vmovups %%xmm10, (%[d])\n\t"
                         "vcvtpd2ps %%ymm11, %%xmm1\n\t"
                         "vmovups %%xmm11, 16(%[d])\n\t"
                         "add $32, %[a]\n\t"
                         "add $32, %[b]\n\t"
                         "add $32, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p1), [b] "+r"(p2), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11");
}

// Per four values: the loads of p1 and p2 as floats and the float step (one
// of them in the subtraction), four widening loads, the widening of the step
// and of both rounded tangents, three narrowings (the roundings, the output),
// two subtractions and five additions, six multiplications (three of a weight
// kept on the stack), four register copies, one store.
void mix_kernels::avx2::hermite(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 4);
    if (k == 0)
        return;
    alignas(32) double kept[3][4] = {};
    __asm__ __volatile__("vxorpd %%ymm10, %%ymm10, %%ymm10\n\t"
                         "vxorpd %%ymm11, %%ymm11, %%ymm11\n\t"
                         "vxorpd %%ymm12, %%ymm12, %%ymm12\n\t"
                         "vxorpd %%ymm13, %%ymm13, %%ymm13\n\t"
                         "1:\n\t"
                         "vmovapd %%ymm10, %%ymm0\n\t"
                         "vmovapd %%ymm11, %%ymm1\n\t"
                         "vmovapd %%ymm12, %%ymm2\n\t"
                         "vmulpd %%ymm10, %%ymm11, %%ymm3\n\t"
                         "vmovapd %%ymm13, %%ymm4\n\t"
                         "vmovups (%[b]), %%xmm5\n\t"
                         "vsubps (%[e]), %%xmm10, %%xmm6\n\t"
                         "vmulpd (%[w]), %%ymm11, %%ymm7\n\t"
                         "vmulpd %%ymm12, %%ymm10, %%ymm8\n\t"
                         "vmulpd %%ymm13, %%ymm11, %%ymm9\n\t"
                         "vcvtps2pd %%xmm10, %%ymm0\n\t"
                         "vmulpd 32(%[w]), %%ymm12, %%ymm1\n\t"
                         "vcvtps2pd (%[e]), %%ymm2\n\t"
                         "vmulpd 64(%[w]), %%ymm13, %%ymm3\n\t"
                         "vcvtps2pd (%[b]), %%ymm4\n\t"
                         "vaddpd %%ymm10, %%ymm11, %%ymm5\n\t"
                         "vcvtpd2ps %%ymm12, %%xmm6\n\t"
                         "vcvtps2pd %%xmm11, %%ymm7\n\t"
                         "vcvtps2pd (%[a]), %%ymm8\n\t"
                         "vsubpd %%ymm12, %%ymm13, %%ymm9\n\t"
                         "vcvtpd2ps %%ymm13, %%xmm0\n\t"
                         "vcvtps2pd %%xmm12, %%ymm1\n\t"
                         "vcvtps2pd (%[f]), %%ymm2\n\t"
                         "vsubpd %%ymm13, %%ymm10, %%ymm3\n\t"
                         "vaddpd %%ymm11, %%ymm12, %%ymm4\n\t"
                         "vaddpd %%ymm12, %%ymm13, %%ymm5\n\t"
                         "vaddpd %%ymm13, %%ymm10, %%ymm6\n\t"
                         "vaddpd %%ymm10, %%ymm12, %%ymm7\n\t"
                         "vcvtpd2ps %%ymm11, %%xmm8\n\t"
                         "vmovups %%xmm10, (%[d])\n\t"
                         "add $16, %[a]\n\t"
                         "add $16, %[b]\n\t"
                         "add $16, %[e]\n\t"
                         "add $16, %[f]\n\t"
                         "add $16, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         : [w] "r"(kept)
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11", "xmm12", "xmm13");
}

// Per four values: four widening loads, four multiplications, three
// additions, one narrowing, one store.
void mix_kernels::avx2::catmull_rom(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 4);
    if (k == 0)
        return;
    __asm__ __volatile__("vxorpd %%ymm10, %%ymm10, %%ymm10\n\t"
                         "vxorpd %%ymm11, %%ymm11, %%ymm11\n\t"
                         "1:\n\t"
                         "vcvtps2pd (%[a]), %%ymm0\n\t"
                         "vcvtps2pd (%[b]), %%ymm1\n\t"
                         "vmulpd %%ymm10, %%ymm11, %%ymm2\n\t"
                         "vcvtps2pd (%[e]), %%ymm3\n\t"
                         "vmulpd %%ymm11, %%ymm10, %%ymm4\n\t"
                         "vcvtps2pd (%[f]), %%ymm5\n\t"
                         "vmulpd %%ymm10, %%ymm10, %%ymm6\n\t"
                         "vmulpd %%ymm11, %%ymm11, %%ymm7\n\t"
                         "vaddpd %%ymm10, %%ymm11, %%ymm8\n\t"
                         "vaddpd %%ymm11, %%ymm10, %%ymm9\n\t"
                         "vaddpd %%ymm10, %%ymm10, %%ymm0\n\t"
                         "vcvtpd2ps %%ymm11, %%xmm1\n\t"
                         "vmovups %%xmm10, (%[d])\n\t"
                         "add $16, %[a]\n\t"
                         "add $16, %[b]\n\t"
                         "add $16, %[e]\n\t"
                         "add $16, %[f]\n\t"
                         "add $16, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11");
}
