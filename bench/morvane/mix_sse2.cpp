// The instruction mixes of the SSE2 kernels, without dependencies carried
// from one step to the next (see mix_kernels.h): two values per vector.
// Registers 12 to 15 hold constants that no instruction writes. SSE2's
// arithmetic writes one of its operands: each such instruction works on a
// register that an instruction of the same step has just written from a
// constant or from memory, so no step waits on the one before, as in the
// AVX mixes. The stores write what the constants hold: dest ends up garbage.
#include "mix_kernels.h"

namespace {

// The loop's last step ends at n or before.
std::size_t steps(std::size_t n, std::size_t floats_per_step)
{
    return n / floats_per_step;
}

}  // namespace

// Per four values: four loads of two floats, four widenings, two
// subtractions, multiplications, additions and narrowings, two stores.
void mix_kernels::sse2::linear(float* d, const float* p1, const float* p2, std::size_t n)
{
    std::size_t k = steps(n, 4);
    if (k == 0)
        return;
    __asm__ __volatile__("xorpd %%xmm12, %%xmm12\n\t"
                         "xorpd %%xmm13, %%xmm13\n\t"
                         "xorpd %%xmm14, %%xmm14\n\t"
                         "xorpd %%xmm15, %%xmm15\n\t"
                         "1:\n\t"
                         "movq (%[a]), %%xmm0\n\t"
                         "movq (%[b]), %%xmm1\n\t"
                         "subpd %%xmm12, %%xmm0\n\t"
                         "movq 8(%[a]), %%xmm2\n\t"
                         "subpd %%xmm13, %%xmm1\n\t"
                         "movq 8(%[b]), %%xmm3\n\t"
                         "mulpd %%xmm14, %%xmm2\n\t"
                         "cvtps2pd %%xmm12, %%xmm4\n\t"
                         "mulpd %%xmm15, %%xmm3\n\t"
                         "cvtps2pd %%xmm13, %%xmm5\n\t"
                         "addpd %%xmm12, %%xmm4\n\t"
                         "cvtps2pd %%xmm14, %%xmm6\n\t"
                         "addpd %%xmm13, %%xmm5\n\t"
                         "cvtps2pd %%xmm15, %%xmm7\n\t"
                         "cvtpd2ps %%xmm12, %%xmm8\n\t"
                         "cvtpd2ps %%xmm13, %%xmm9\n\t"
                         "movq %%xmm14, (%[d])\n\t"
                         "movq %%xmm15, 8(%[d])\n\t"
                         "add $16, %[a]\n\t"
                         "add $16, %[b]\n\t"
                         "add $16, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p1), [b] "+r"(p2), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// Per two values: four loads of two floats, the float step (one
// subtraction), seven widenings (four inputs, the step, both rounded
// tangents), three narrowings (the roundings, the output), two subtractions
// and five additions, six multiplications (one of a weight kept on the
// stack), five register copies and two weights loaded from the stack, one
// store.
void mix_kernels::sse2::hermite(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 2);
    if (k == 0)
        return;
    alignas(16) double kept[3][2] = {};
    __asm__ __volatile__("xorpd %%xmm12, %%xmm12\n\t"
                         "xorpd %%xmm13, %%xmm13\n\t"
                         "xorpd %%xmm14, %%xmm14\n\t"
                         "xorpd %%xmm15, %%xmm15\n\t"
                         "1:\n\t"
                         "movapd %%xmm12, %%xmm0\n\t"
                         "movapd %%xmm13, %%xmm1\n\t"
                         "mulpd %%xmm13, %%xmm0\n\t"
                         "movq (%[b]), %%xmm2\n\t"
                         "mulpd (%[w]), %%xmm1\n\t"
                         "cvtps2pd %%xmm14, %%xmm3\n\t"
                         "subps %%xmm12, %%xmm2\n\t"
                         "movapd 16(%[w]), %%xmm4\n\t"
                         "mulpd %%xmm15, %%xmm3\n\t"
                         "cvtps2pd %%xmm15, %%xmm5\n\t"
                         "mulpd %%xmm12, %%xmm4\n\t"
                         "movq (%[e]), %%xmm6\n\t"
                         "addpd %%xmm13, %%xmm5\n\t"
                         "movapd %%xmm14, %%xmm7\n\t"
                         "subpd %%xmm14, %%xmm6\n\t"
                         "cvtps2pd %%xmm12, %%xmm8\n\t"
                         "mulpd %%xmm13, %%xmm7\n\t"
                         "cvtpd2ps %%xmm13, %%xmm9\n\t"
                         "addpd %%xmm15, %%xmm8\n\t"
                         "movapd 32(%[w]), %%xmm10\n\t"
                         "mulpd %%xmm14, %%xmm9\n\t"
                         "cvtps2pd %%xmm13, %%xmm11\n\t"
                         "addpd %%xmm12, %%xmm10\n\t"
                         "movq (%[a]), %%xmm0\n\t"
                         "subpd %%xmm13, %%xmm11\n\t"
                         "cvtpd2ps %%xmm15, %%xmm1\n\t"
                         "addpd %%xmm14, %%xmm0\n\t"
                         "movapd %%xmm15, %%xmm2\n\t"
                         "addpd %%xmm15, %%xmm1\n\t"
                         "cvtps2pd %%xmm14, %%xmm3\n\t"
                         "movq (%[f]), %%xmm4\n\t"
                         "cvtps2pd %%xmm15, %%xmm5\n\t"
                         "movapd %%xmm12, %%xmm6\n\t"
                         "cvtpd2ps %%xmm12, %%xmm7\n\t"
                         "cvtps2pd %%xmm13, %%xmm8\n\t"
                         "movq %%xmm14, (%[d])\n\t"
                         "add $8, %[a]\n\t"
                         "add $8, %[b]\n\t"
                         "add $8, %[e]\n\t"
                         "add $8, %[f]\n\t"
                         "add $8, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         : [w] "r"(kept)
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// Per two values: four loads of two floats, four widenings, four
// multiplications, three additions, one narrowing, one store.
void mix_kernels::sse2::catmull_rom(
    float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
{
    std::size_t k = steps(n, 2);
    if (k == 0)
        return;
    __asm__ __volatile__("xorpd %%xmm12, %%xmm12\n\t"
                         "xorpd %%xmm13, %%xmm13\n\t"
                         "xorpd %%xmm14, %%xmm14\n\t"
                         "xorpd %%xmm15, %%xmm15\n\t"
                         "1:\n\t"
                         "movq (%[a]), %%xmm0\n\t"
                         "movq (%[b]), %%xmm1\n\t"
                         "mulpd %%xmm12, %%xmm0\n\t"
                         "cvtps2pd %%xmm12, %%xmm2\n\t"
                         "mulpd %%xmm13, %%xmm1\n\t"
                         "movq (%[e]), %%xmm3\n\t"
                         "mulpd %%xmm14, %%xmm2\n\t"
                         "cvtps2pd %%xmm13, %%xmm4\n\t"
                         "addpd %%xmm15, %%xmm3\n\t"
                         "movq (%[f]), %%xmm5\n\t"
                         "mulpd %%xmm12, %%xmm4\n\t"
                         "cvtps2pd %%xmm14, %%xmm6\n\t"
                         "addpd %%xmm13, %%xmm5\n\t"
                         "cvtps2pd %%xmm15, %%xmm7\n\t"
                         "addpd %%xmm14, %%xmm6\n\t"
                         "cvtpd2ps %%xmm12, %%xmm8\n\t"
                         "movq %%xmm15, (%[d])\n\t"
                         "add $8, %[a]\n\t"
                         "add $8, %[b]\n\t"
                         "add $8, %[e]\n\t"
                         "add $8, %[f]\n\t"
                         "add $8, %[d]\n\t"
                         "dec %[k]\n\t"
                         "jnz 1b\n\t"
                         : [k] "+r"(k), [a] "+r"(p0), [b] "+r"(p1), [e] "+r"(p2), [f] "+r"(p3), [d] "+r"(d)
                         :
                         : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                         "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}
