// Each blend of 4M and 16M vertices (KeyFrameVertex) split over 1, 2, 4 and 8
// threads with morvane_split.hpp, beside two references that move the same
// bytes split the same way: a non-temporal stream, which reads the blend's
// very inputs and stores their sum into its very dest past the caches (the
// memory limit of a blend that streams its output), and a copy (memcpy on each
// slice). Where the blend stops gaining from more threads, and how close it
// comes to what memory gives.
//
// GB/s counts every byte read and written (10^9 bytes): a blend with m inputs
// moves m + 1 arrays, and so does the stream. The copy moves the same bytes: it
// copies (m + 1) / 2 arrays' worth from the blend's own memory to the rest of
// it. Blend, stream and copy take turns, round after round, and each keeps its
// best round, so that all three see the same machine.
//
//   morvane_threads_bench [ROUNDS]     (default 5)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <morvane_split.hpp>

#include "stream_sum.h"

namespace {

constexpr int sizes[] = {4 << 20, 16 << 20};
constexpr int thread_counts[] = {1, 2, 4, 8};
constexpr float t = 0.37f;

enum class Blend { Linear, Hermite, CatmullRom };
constexpr Blend blends[] = {Blend::Linear, Blend::Hermite, Blend::CatmullRom};

const char* name(Blend b)
{
    switch (b) {
    case Blend::Linear:
        return "Linear";
    case Blend::Hermite:
        return "Hermite";
    case Blend::CatmullRom:
        return "CatmullRom";
    }
    return "?";
}

int inputs(Blend b)
{
    return b == Blend::Linear ? 2 : 4;
}

struct FreeMemory {
    void operator()(KeyFrameVertex* p) const { std::free(p); }
};

// Five arrays of count records one after another, on page boundaries, every page written once.
std::unique_ptr<KeyFrameVertex[], FreeMemory> five_arrays(int count)
{
    const std::size_t bytes = std::size_t {5} * static_cast<std::size_t>(count) * sizeof(KeyFrameVertex);
    auto* p = static_cast<KeyFrameVertex*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
    if (p == nullptr) {
        std::fprintf(stderr, "morvane_threads_bench: cannot allocate %zu bytes\n", bytes);
        std::exit(1);
    }
    float* f = reinterpret_cast<float*>(p);
    for (std::size_t i = 0; i < bytes / sizeof(float); ++i)
        f[i] = static_cast<float>(i % 1000) * 0.05f - 25.0f;  // ordinary values, no subnormals
    return std::unique_ptr<KeyFrameVertex[], FreeMemory>(p);
}

template <class Work>
double seconds(const Work& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The blend's inputs are arrays 0 .. m-1 of the block and its dest array m.
struct BlendArrays {
    KeyFrameVertex* dest;
    KeyFrameVertex* in[4];
};

BlendArrays arrays_of(Blend b, KeyFrameVertex* block, int count)
{
    KeyFrameVertex* a[5];
    for (int i = 0; i < 5; ++i)
        a[i] = block + static_cast<std::size_t>(i) * static_cast<std::size_t>(count);
    if (b == Blend::Linear)
        return {a[2], {a[0], a[1], nullptr, nullptr}};
    return {a[4], {a[0], a[1], a[2], a[3]}};
}

void blend(Blend b, int threads, KeyFrameVertex* block, int count)
{
    const auto where = morvane::on_threads(threads);
    const BlendArrays a = arrays_of(b, block, count);
    switch (b) {
    case Blend::Linear:
        morvane::split_linear(where, a.dest, a.in[0], a.in[1], count, t);
        return;
    case Blend::Hermite:
        morvane::split_hermite(where, a.dest, a.in[0], a.in[1], a.in[2], a.in[3], count, t);
        return;
    case Blend::CatmullRom:
        morvane::split_catmull_rom(where, a.dest, a.in[0], a.in[1], a.in[2], a.in[3], count, t);
        return;
    }
}

}  // namespace

void stream_sum_here(float* d, const float* const* in, int m, std::size_t n)
{
#if defined(__SSE2__)
    stream_sums::stream_sum<stream_sums::Sse2>(d, in, m, n);
#else
    stream_sums::stream_sum<stream_sums::Plain>(d, in, m, n);
#endif
}

namespace {

const char* stream_kind()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return "non-temporal stores of 64 bytes (AVX-512F)";
    if (__builtin_cpu_supports("avx"))
        return "non-temporal stores of 32 bytes (AVX)";
#endif
#if defined(__SSE2__)
    return "non-temporal stores of 16 bytes (SSE2)";
#else
    return "plain stores (no SSE2: not past the caches)";
#endif
}

void stream_sum(float* d, const float* const* in, int m, std::size_t n)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return stream_sum_avx512(d, in, m, n);
    if (__builtin_cpu_supports("avx"))
        return stream_sum_avx(d, in, m, n);
#endif
    stream_sum_here(d, in, m, n);
}

// The blend's inputs streamed, summed, into its dest, split as the blend is.
void stream(Blend b, int threads, KeyFrameVertex* block, int count)
{
    const BlendArrays a = arrays_of(b, block, count);
    const int m = inputs(b);
    constexpr std::size_t floats_per_record = sizeof(KeyFrameVertex) / sizeof(float);
    morvane::split(morvane::on_threads(threads), a.dest, count, [=](int first, int n) {
        const float* in[4] = {};
        for (int k = 0; k < m; ++k)
            in[k] = reinterpret_cast<const float*>(a.in[k] + first);
        stream_sum(reinterpret_cast<float*>(a.dest + first), in, m, static_cast<std::size_t>(n) * floats_per_record);
    });
}

// The first half of the blend's m + 1 arrays copied onto the second half.
void copy(Blend b, int threads, KeyFrameVertex* block, int count)
{
    const int half = (inputs(b) + 1) * count / 2;
    const KeyFrameVertex* from = block;
    KeyFrameVertex* to = block + half;
    morvane::split(morvane::on_threads(threads), to, half,
        [=](int first, int n) { std::memcpy(to + first, from + first, static_cast<std::size_t>(n) * sizeof *to); });
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: morvane_threads_bench [ROUNDS]   (rounds per measurement, default 5)\n";
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (argc > 2 || rounds < 1) {
        std::fprintf(stderr, "morvane_threads_bench: a positive number of rounds expected\n%s", kUsage);
        return 2;
    }
    std::printf("stream: %s\n", stream_kind());
    std::printf("%-10s %9s %7s | %10s %9s | %11s %9s | %10s | %12s %10s\n", "blend", "vertices", "threads",
        "blend GB/s", "speed-up", "stream GB/s", "speed-up", "copy GB/s", "stream/blend", "blend/copy");
    for (int count : sizes) {
        const auto block = five_arrays(count);
        for (Blend b : blends) {
            const double bytes = double(inputs(b) + 1) * double(count) * sizeof(KeyFrameVertex);
            double blend_one = 0, stream_one = 0;
            for (int threads : thread_counts) {
                double blend_best = 1e30, stream_best = 1e30, copy_best = 1e30;
                for (int r = 0; r < rounds; ++r) {
                    blend_best = std::min(blend_best, seconds([&] { blend(b, threads, block.get(), count); }));
                    stream_best = std::min(stream_best, seconds([&] { stream(b, threads, block.get(), count); }));
                    copy_best = std::min(copy_best, seconds([&] { copy(b, threads, block.get(), count); }));
                }
                const double blend_rate = bytes / blend_best / 1e9, stream_rate = bytes / stream_best / 1e9;
                const double copy_rate = bytes / copy_best / 1e9;
                if (threads == 1) {
                    blend_one = blend_rate;
                    stream_one = stream_rate;
                }
                std::printf("%-10s %8dM %7d | %10.1f %8.2fx | %11.1f %8.2fx | %10.1f | %11.2fx %10.2f\n", name(b),
                    count >> 20, threads, blend_rate, blend_rate / blend_one, stream_rate, stream_rate / stream_one,
                    copy_rate, stream_rate / blend_rate, blend_rate / copy_rate);
                std::fflush(stdout);
            }
        }
    }
    std::printf("stream/blend: the blend's time over the stream's (1.00x = at the memory limit);\n"
                "blend/copy: the blend's GB/s over memcpy's.\n");
    return 0;
}
