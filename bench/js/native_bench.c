/*
 * The native library's side of bench_js (blend_bench.mjs): times the three
 * blends of 6-float records (the viewer's), and the three Floats blends on the
 * same floats (6 a vertex), through libMorvane, with the
 * kernel the library picks for this CPU, on the script's inputs and the
 * script's timing rule, and prints one line per blend and size:
 *     linearEx 16384 0.412          (ns per vertex, the best of the batches)
 * native_bench COUNT...
 */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "morvane.h"

static double now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

/* The script's inputs: uniform in -50..50 from the same generator. */
static unsigned state;
static float next_coordinate(void)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float)((double)state / 4294967296.0 * 100.0 - 50.0);
}

static void blend(int which, KeyFrameVertexEx* d, KeyFrameVertexEx* const p[4], int count, float t)
{
    switch (which) {
    case 0:
        AnimateKeyFramesLinearEx(d, p[1], p[2], count, t);
        break;
    case 1:
        AnimateKeyFramesHermiteEx(d, p[0], p[1], p[2], p[3], count, t);
        break;
    case 2:
        AnimateKeyFramesCatmullRomEx(d, p[0], p[1], p[2], p[3], count, t);
        break;
    case 3:
        AnimateFloatsLinear((float*)d, (const float*)p[1], (const float*)p[2], (size_t)count * 6, t);
        break;
    case 4:
        AnimateFloatsHermite((float*)d, (const float*)p[0], (const float*)p[1], (const float*)p[2], (const float*)p[3],
            (size_t)count * 6, t);
        break;
    default:
        AnimateFloatsCatmullRom((float*)d, (const float*)p[0], (const float*)p[1], (const float*)p[2],
            (const float*)p[3], (size_t)count * 6, t);
        break;
    }
}

int main(int argc, char** argv)
{
    static const char* const names[6] = {
        "linearEx", "hermiteEx", "catmullRomEx", "linearFloats", "hermiteFloats", "catmullRomFloats"};
    for (int a = 1; a < argc; ++a) {
        const int count = atoi(argv[a]);
        if (count <= 0) {
            fprintf(stderr, "native_bench: not a count: %s\n", argv[a]);
            return 2;
        }
        KeyFrameVertexEx* p[4];
        KeyFrameVertexEx* d = malloc((size_t)count * sizeof *d);
        state = 7;
        for (int j = 0; j < 4; ++j) {
            p[j] = malloc((size_t)count * sizeof *p[j]);
            if (!p[j] || !d) {
                fprintf(stderr, "native_bench: out of memory\n");
                return 1;
            }
            float* f = (float*)p[j];
            for (int i = 0; i < count * 6; ++i)
                f[i] = next_coordinate();
        }
        for (int which = 0; which < 6; ++which) {
            /* Batches of at least 20 ms; the best of seven after one to warm up. */
            double best = 1e300;
            int reps = 1;
            for (int batch = 0; batch < 8; ++batch) {
                double elapsed;
                for (;;) {
                    const double start = now_ns();
                    for (int r = 0; r < reps; ++r)
                        blend(which, d, p, count, 0.37f);
                    elapsed = now_ns() - start;
                    if (elapsed >= 20e6)
                        break;
                    reps *= 2;
                }
                if (batch > 0 && elapsed / reps < best)
                    best = elapsed / reps;
            }
            printf("%s %d %.4f\n", names[which], count, best / count);
        }
        for (int j = 0; j < 4; ++j)
            free(p[j]);
        free(d);
    }
    return 0;
}
