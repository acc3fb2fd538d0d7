// The instruction mixes of the AVX-512 kernels, without dependencies (see
// mix_kernels.h): eight values per vector. Built with -mavx512f. Registers 10
// to 15 hold constants that no instruction writes; each instruction writes
// one of 0 to 9, which nothing reads back.
// The stores write what the constants hold: dest ends up garbage.
#include "mix_kernels.h"

namespace {

// Eight floats of each input per step; the loop's last step ends at n or before.
std::size_t steps(std::size_t n, std::size_t floats_per_step)
{
    return n / floats_per_step;
}

}  // namespace

// Per sixteen values: four widening loads, two subtractions, multiplications,
// additions and narrowings, two stores.
void mix_kernels::avx512::linear(float* d, const float* p1, const float* p2, std::size_t n)
{
    std::size_t k = steps(n, 16);
    if (k == 0)
        return;
    __asm__ __volatile__("vpxorq %%zmm10, %%zmm10, %%zmm10\n\t"
                         "vpxorq %%zmm11, %%zmm11, %%zmm11\n\t"
                         "1:\n\t"
                         "vcvtps2pd 32(%[a]), %%zmm0\n\t"
                         "vcvtps2pd 32(%[b]), %%zmm1\n\t"
                         "vcvtps2pd (%[a]), %%zmm2\n\t"
                         "vcvtps2pd (%[b]), %%zmm3\n\t"
                         "vsubpd %%zmm10, %%zmm11, %%zmm4\n\t"
                         "vsubpd %%zmm11, %%zmm10, %%zmm5\n\t"
                         "vmulpd %%zmm10, %%zmm11, %%zmm6\n\t"
                         "vmulpd %%zmm11, %%zmm10, %%zmm7\n\t"
                         "vaddpd %%zmm10, %%zmm11, %%zmm8\n\t"
                         "vaddpd %%zmm11, %%zmm10, %%zmm9\n\t"
                         "vcvtpd2ps %%zmm10, %%ymm0\n\t"
                         "vmovups %%ymm10, (%[d])\n\t"
                         "vcvtpd2ps %%zmm11, %%ymm1\n\t"
                         "vmovups %%ymm11, 32(%[d])\n\t"
                         "add $64, %[a]\n\t"
                         "add $64, %[b]\n\t"
                         "add $64, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p1), [b] "+r"(p2), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11");
}

// Per eight values: the loads of p1 and p2 as floats and the float step (one
// of them in the subtraction), four widening loads, the widening of the step
// and of both rounded tangents, three narrowings (the roundings, the output),
// two subtractions and five additions, six multiplications (all of registers
// here: AVX2 keeps three weights on the stack), four register
// copies, one store.
void mix_kernels::avx512::hermite(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 8);
    if (k == 0)
        return;
    __asm__ __volatile__("vpxorq %%zmm10, %%zmm10, %%zmm10\n\t"
                         "vpxorq %%zmm11, %%zmm11, %%zmm11\n\t"
                         "vpxorq %%zmm12, %%zmm12, %%zmm12\n\t"
                         "vpxorq %%zmm13, %%zmm13, %%zmm13\n\t"
                         "1:\n\t"
                         "vmovapd %%zmm10, %%zmm0\n\t"
                         "vmovapd %%zmm11, %%zmm1\n\t"
                         "vmovapd %%zmm12, %%zmm2\n\t"
                         "vmulpd %%zmm10, %%zmm11, %%zmm3\n\t"
                         "vmovapd %%zmm13, %%zmm4\n\t"
                         "vmovups (%[b]), %%ymm5\n\t"
                         "vsubps (%[e]), %%ymm10, %%ymm6\n\t"
                         "vmulpd %%zmm13, %%zmm12, %%zmm7\n\t"
                         "vmulpd %%zmm12, %%zmm10, %%zmm8\n\t"
                         "vmulpd %%zmm13, %%zmm11, %%zmm9\n\t"
                         "vcvtps2pd %%ymm10, %%zmm0\n\t"
                         "vmulpd %%zmm11, %%zmm13, %%zmm1\n\t"
                         "vcvtps2pd (%[e]), %%zmm2\n\t"
                         "vmulpd %%zmm10, %%zmm13, %%zmm3\n\t"
                         "vcvtps2pd (%[b]), %%zmm4\n\t"
                         "vaddpd %%zmm10, %%zmm11, %%zmm5\n\t"
                         "vcvtpd2ps %%zmm12, %%ymm6\n\t"
                         "vcvtps2pd %%ymm11, %%zmm7\n\t"
                         "vcvtps2pd (%[a]), %%zmm8\n\t"
                         "vsubpd %%zmm12, %%zmm13, %%zmm9\n\t"
                         "vcvtpd2ps %%zmm13, %%ymm0\n\t"
                         "vcvtps2pd %%ymm12, %%zmm1\n\t"
                         "vcvtps2pd (%[f]), %%zmm2\n\t"
                         "vsubpd %%zmm13, %%zmm10, %%zmm3\n\t"
                         "vaddpd %%zmm11, %%zmm12, %%zmm4\n\t"
                         "vaddpd %%zmm12, %%zmm13, %%zmm5\n\t"
                         "vaddpd %%zmm13, %%zmm10, %%zmm6\n\t"
                         "vaddpd %%zmm10, %%zmm12, %%zmm7\n\t"
                         "vcvtpd2ps %%zmm11, %%ymm8\n\t"
                         "vmovups %%ymm10, (%[d])\n\t"
                         "add $32, %[a]\n\t"
                         "add $32, %[b]\n\t"
                         "add $32, %[e]\n\t"
                         "add $32, %[f]\n\t"
                         "add $32, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11", "xmm12", "xmm13");
}

// Per eight values: four widening loads, four multiplications, three
// additions, one narrowing, one store.
void mix_kernels::avx512::catmull_rom(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 8);
    if (k == 0)
        return;
    __asm__ __volatile__("vpxorq %%zmm10, %%zmm10, %%zmm10\n\t"
                         "vpxorq %%zmm11, %%zmm11, %%zmm11\n\t"
                         "1:\n\t"
                         "vcvtps2pd (%[a]), %%zmm0\n\t"
                         "vcvtps2pd (%[b]), %%zmm1\n\t"
                         "vmulpd %%zmm10, %%zmm11, %%zmm2\n\t"
                         "vcvtps2pd (%[e]), %%zmm3\n\t"
                         "vmulpd %%zmm11, %%zmm10, %%zmm4\n\t"
                         "vcvtps2pd (%[f]), %%zmm5\n\t"
                         "vmulpd %%zmm10, %%zmm10, %%zmm6\n\t"
                         "vmulpd %%zmm11, %%zmm11, %%zmm7\n\t"
                         "vaddpd %%zmm10, %%zmm11, %%zmm8\n\t"
                         "vaddpd %%zmm11, %%zmm10, %%zmm9\n\t"
                         "vaddpd %%zmm10, %%zmm10, %%zmm0\n\t"
                         "vcvtpd2ps %%zmm11, %%ymm1\n\t"
                         "vmovups %%ymm10, (%[d])\n\t"
                         "add $32, %[a]\n\t"
                         "add $32, %[b]\n\t"
                         "add $32, %[e]\n\t"
                         "add $32, %[f]\n\t"
                         "add $32, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11");
}
