// Each blend of 4M and 16M vertices (KeyFrameVertex) split over 1, 2, 4 and 8
// threads with morvane_split.hpp, beside a copy of the same number of bytes
// split the same way (memcpy on each slice): where the blend stops gaining from
// more threads, and how close it comes to what memory gives a copy.
//
// GB/s counts every byte read and written (10^9 bytes): a blend with m inputs
// moves m + 1 arrays. The copy moves the same bytes: it copies (m + 1) / 2
// arrays' worth from the blend's own memory to the rest of it. Blend and copy
// take turns, round after round, and each keeps its best round, so that both
// see the same machine.
//
//   morvane_threads_bench [ROUNDS]     (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <morvane_split.hpp>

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
void blend(Blend b, int threads, KeyFrameVertex* block, int count)
{
    const auto where = morvane::on_threads(threads);
    KeyFrameVertex* a[5];
    for (int i = 0; i < 5; ++i)
        a[i] = block + static_cast<std::size_t>(i) * static_cast<std::size_t>(count);
    switch (b) {
    case Blend::Linear:
        morvane::split_linear(where, a[2], a[0], a[1], count, t);
        return;
    case Blend::Hermite:
        morvane::split_hermite(where, a[4], a[0], a[1], a[2], a[3], count, t);
        return;
    case Blend::CatmullRom:
        morvane::split_catmull_rom(where, a[4], a[0], a[1], a[2], a[3], count, t);
        return;
    }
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
    std::printf("%-10s %9s %7s | %10s %9s | %10s %9s | %10s\n", "blend", "vertices", "threads", "blend GB/s",
        "speed-up", "copy GB/s", "speed-up", "blend/copy");
    for (int count : sizes) {
        const auto block = five_arrays(count);
        for (Blend b : blends) {
            const double bytes = double(inputs(b) + 1) * double(count) * sizeof(KeyFrameVertex);
            double blend_one = 0, copy_one = 0;
            for (int threads : thread_counts) {
                double blend_best = 1e30, copy_best = 1e30;
                for (int r = 0; r < rounds; ++r) {
                    blend_best = std::min(blend_best, seconds([&] { blend(b, threads, block.get(), count); }));
                    copy_best = std::min(copy_best, seconds([&] { copy(b, threads, block.get(), count); }));
                }
                const double blend_rate = bytes / blend_best / 1e9, copy_rate = bytes / copy_best / 1e9;
                if (threads == 1) {
                    blend_one = blend_rate;
                    copy_one = copy_rate;
                }
                std::printf("%-10s %8dM %7d | %10.1f %8.2fx | %10.1f %8.2fx | %10.2f\n", name(b), count >> 20, threads,
                    blend_rate, blend_rate / blend_one, copy_rate, copy_rate / copy_one, blend_rate / copy_rate);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
