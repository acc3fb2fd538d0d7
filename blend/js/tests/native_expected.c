/*
 * Writes to standard output a set of blends as the native library computes
 * them, for the npm package's tests to compare with, bit for bit:
 *   "MVX1", then per case: u32 function (0 linear, 1 hermite, 2 catmullRom,
 *   3..5 the Ex ones, 6..8 the Floats ones), u32 count, f32 t, then five arrays of
 *   count records (floats, for the Floats ones):
 *   p0, p1, p2, p3 (linear reads p1 and p2 only) and dest; little-endian.
 * The inputs are mostly awkward: NaNs, infinities, signed zeros, subnormals,
 * extremes and neighbouring values, besides ordinary ones.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "morvane.h"

static uint32_t state = 20240607u;

static uint32_t next(void)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

static float float_of(uint32_t u)
{
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

static float last = 1.5f;

static float random_float(void)
{
    static const uint32_t specials[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u,
        0x00000001u, 0x80000001u, 0x00800000u, 0x80800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800000u, 0xBF800000u,
        0x3F000000u, 0x7F61B1E6u};
    const uint32_t pick = next() % 100;
    if (pick < 35)
        return (float)((int32_t)(next() >> 8) - (1 << 23)) / 838860.8f; /* -10 .. 10 */
    if (pick < 55)
        return float_of(next());
    if (pick < 65)
        return float_of(specials[next() % (sizeof specials / sizeof specials[0])]);
    if (pick < 75)
        return float_of(next() & 0x807FFFFFu);
    /* close to the previous value: the formulas' differences round */
    const float delta = (float)((int32_t)(next() >> 8) - (1 << 23)) / 8388608e3f;
    last = last * (1.0f + delta) + delta;
    if (!isfinite(last))
        last = 1.5f;
    return last;
}

static void put(const void* p, size_t bytes)
{
    if (fwrite(p, 1, bytes, stdout) != bytes) {
        perror("native_expected: write");
        exit(1);
    }
}

int main(void)
{
    static const int counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33, 257};
    static const uint32_t factors[] = {0x00000000u, 0x3F800000u, 0x3E800000u, 0x3F000000u, 0x3F4CCCCDu, 0xBF800000u,
        0x40000000u, 0x80000000u, 0x000116C2u, 0x7FC00000u, 0x7F800000u};
    enum { most = 257 * 8 };
    static float p[4][most], d[most];
    put("MVX1", 4);
    for (uint32_t f = 0; f < 9; ++f)
        for (size_t c = 0; c < sizeof counts / sizeof counts[0]; ++c)
            for (size_t k = 0; k < sizeof factors / sizeof factors[0] + 3; ++k) {
                const int count = counts[c];
                const int n = count * (f < 3 ? 8 : f < 6 ? 6 : 1);
                /* the listed factors, then three between -2 and 3 */
                const float t = k < sizeof factors / sizeof factors[0] ? float_of(factors[k])
                                                                       : (float)(next() % 5000000u) / 1e6f - 2.0f;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < n; ++i)
                        p[j][i] = random_float();
                switch (f) {
                case 0:
                    AnimateKeyFramesLinear(
                        (KeyFrameVertex*)d, (const KeyFrameVertex*)p[1], (const KeyFrameVertex*)p[2], count, t);
                    break;
                case 1:
                    AnimateKeyFramesHermite((KeyFrameVertex*)d, (const KeyFrameVertex*)p[0],
                        (const KeyFrameVertex*)p[1], (const KeyFrameVertex*)p[2], (const KeyFrameVertex*)p[3], count,
                        t);
                    break;
                case 2:
                    AnimateKeyFramesCatmullRom((KeyFrameVertex*)d, (const KeyFrameVertex*)p[0],
                        (const KeyFrameVertex*)p[1], (const KeyFrameVertex*)p[2], (const KeyFrameVertex*)p[3], count,
                        t);
                    break;
                case 3:
                    AnimateKeyFramesLinearEx(
                        (KeyFrameVertexEx*)d, (const KeyFrameVertexEx*)p[1], (const KeyFrameVertexEx*)p[2], count, t);
                    break;
                case 4:
                    AnimateKeyFramesHermiteEx((KeyFrameVertexEx*)d, (const KeyFrameVertexEx*)p[0],
                        (const KeyFrameVertexEx*)p[1], (const KeyFrameVertexEx*)p[2], (const KeyFrameVertexEx*)p[3],
                        count, t);
                    break;
                case 6:
                    AnimateFloatsLinear(d, p[1], p[2], (size_t)count, t);
                    break;
                case 7:
                    AnimateFloatsHermite(d, p[0], p[1], p[2], p[3], (size_t)count, t);
                    break;
                case 8:
                    AnimateFloatsCatmullRom(d, p[0], p[1], p[2], p[3], (size_t)count, t);
                    break;
                case 5:
                    AnimateKeyFramesCatmullRomEx((KeyFrameVertexEx*)d, (const KeyFrameVertexEx*)p[0],
                        (const KeyFrameVertexEx*)p[1], (const KeyFrameVertexEx*)p[2], (const KeyFrameVertexEx*)p[3],
                        count, t);
                    break;
                }
                const uint32_t header[2] = {f, (uint32_t)count};
                put(header, sizeof header);
                put(&t, sizeof t);
                for (int j = 0; j < 4; ++j)
                    put(p[j], (size_t)n * sizeof(float));
                put(d, (size_t)n * sizeof(float));
            }
    return fflush(stdout) == 0 ? 0 : 1;
}
