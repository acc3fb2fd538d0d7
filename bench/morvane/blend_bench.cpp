// Each of the six blends at 1k, 16k, 64k, 200k, 256k, 1M and 4M vertices, in every
// implementation of blends.h side by side in one run; after Google
// Benchmark's own table, a summary of ns per vertex, GB/s and the ratios
// between them, then the library's kernels (the set it runs on this CPU, named)
// in cycles per four values beside their floor and the bound of their
// instruction mix, the Hermite variants, and the
// library with and without its prefetches into the caches, and its float-array
// exports beside the record ones, and the GPU blends beside the library at
// 16k, 200k and 1M vertices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "blends.h"
#include "streaming.h"

namespace {

constexpr int sizes[] = {1 << 10, 1 << 14, 1 << 16, 200'000, 1 << 18, 1 << 20, 1 << 22};
constexpr int gpu_sizes[] = {1 << 14, 200'000, 1 << 20};

struct Implementation {
    std::string name;
    BlendFn (*get)(Blend);  // null for a blend it does not have
    bool library_bits;      // checked against Morvane before the runs
    bool gpu = false;       // run at gpu_sizes only
};

std::vector<Implementation> implementations()
{
    std::vector<Implementation> list = {{"Morvane", morvane_blend, false}, {"Floats", floats_blend, true},
        {"Scalar", scalar_blend, false}, {"Glm", glm_blend, false}, {"Bandwidth", bandwidth_blend, false},
        {"Floor", floor_blend, false}, {"Mix", mix_blend, false}, {"NoPrefetch", no_prefetch_blend, true}};
    for (int v = 0; v < hermite_variant_count; ++v)
        list.push_back({std::string("H.") + hermite_variant_name(v), hermite_variant_blends()[v], true});
    list.push_back({"GpuArrays", gpu_arrays_blend, true, true});
    list.push_back({"GpuBuffers", gpu_buffers_blend, false, true});
    return list;
}

// Four input arrays and one output, big enough for the largest case; ordinary
// vertex-like values (no subnormals, which would time the CPU's slow path).
struct Arrays {
    std::vector<float> in[4], out;
    Arrays()
    {
        const std::size_t n = static_cast<std::size_t>(*std::max_element(std::begin(sizes), std::end(sizes))) * 8;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
        for (auto& v : in) {
            v.resize(n);
            for (float& x : v)
                x = coord(rng);
        }
        out.assign(n, 0.0f);
    }
};

Arrays& arrays()
{
    static Arrays a;
    return a;
}

void run_blend(benchmark::State& state, Blend b, BlendFn fn)
{
    Arrays& a = arrays();
    const int count = static_cast<int>(state.range(0));
    const std::array<const float*, 4> p = {a.in[0].data(), a.in[1].data(), a.in[2].data(), a.in[3].data()};
    float t = 0.37f;
    for (auto _ : state) {
        fn(a.out.data(), p, count, t);
        benchmark::DoNotOptimize(a.out.data());
        benchmark::ClobberMemory();
    }
    const double bytes = double(count) * floats_per_vertex(b) * sizeof(float) * arrays_touched(b);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * double(state.iterations())));
    state.counters["ns/vertex"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Keeps each run's time per vertex for the summary: the fastest repetition when
// the runs are repeated (--benchmark_repetitions; on a busy machine the least
// disturbed one), else the one run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (r.run_type != Run::RT_Iteration && !fastest)
                continue;
            const auto it = r.counters.find("ns/vertex");
            if (it == r.counters.end())
                continue;
            std::string name = r.run_name.str();  // "Impl/Blend/size" plus options
            if (const auto cut = name.find("/min_time"); cut != std::string::npos)
                name.resize(cut);
            if (fastest || !repeated.contains(name))
                ns_per_vertex[name] = it->second.value * 1e9;  // the counter is in seconds
            if (fastest)
                repeated.insert(name);
        }
    }
    std::map<std::string, double> ns_per_vertex;

private:
    std::set<std::string> repeated;
};

std::string key(const std::string& impl, Blend b, int size)
{
    return impl + "/" + blend_name(b) + "/" + std::to_string(size);
}

// A time, or "-" where that implementation was not run (--benchmark_filter).
std::string time_text(double ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%9.3f", ns);
    return ns > 0 ? text : "        -";
}

// over / under as "1.23x", or "-" where either was not run.
std::string ratio_text(double over, double under)
{
    char text[32];
    std::snprintf(text, sizeof text, "%7.2fx", over / under);
    return over > 0 && under > 0 ? text : "       -";
}

void print_summary(const SummaryReporter& r)
{
    std::printf("\n%-13s %8s | %9s %8s | %9s %9s %9s %9s | %8s %8s %8s %8s\n", "blend", "vertices", "ns/vertex", "GB/s",
        "scalar", "glm", "bandwidth", "floor", "a/Morv", "b/Morv", "Morv/c", "Morv/d");
    for (Blend b : all_blends)
        for (int size : sizes) {
            const auto get = [&](const char* impl) {
                const auto it = r.ns_per_vertex.find(key(impl, b, size));
                return it == r.ns_per_vertex.end() ? 0.0 : it->second;
            };
            const double m = get("Morvane"), a = get("Scalar"), g = get("Glm"), c = get("Bandwidth"), f = get("Floor");
            if (m <= 0)
                continue;
            const double bytes = floats_per_vertex(b) * sizeof(float) * arrays_touched(b);
            std::printf("%-13s %8d | %9.3f %8.2f | %s %s %s %s | %s %s %s %s\n", blend_name(b).c_str(), size, m,
                bytes / m, time_text(a).c_str(), time_text(g).c_str(), time_text(c).c_str(), time_text(f).c_str(),
                ratio_text(a, m).c_str(), ratio_text(g, m).c_str(), ratio_text(m, c).c_str(), ratio_text(m, f).c_str());
        }
    std::printf("a/Morv, b/Morv: how many times faster Morvane is than the scalar loop and glm;\n"
                "Morv/c: Morvane's time over the bandwidth kernel's (1.00x = at the memory limit);\n"
                "Morv/d: Morvane's time over the floor kernel's, which makes only the conversions\n"
                "        of the numeric model (1.00x = nothing left but what every exact kernel does).\n"
                "With --benchmark_repetitions=N the summary takes each one's fastest run.\n");
}

// The core clock: a chain of dependent integer additions, one per cycle; the
// fastest of a few tries (a busy machine only ever slows it down).
double clock_ghz()
{
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::uint64_t x = 0, k = 25'000'000;
        const auto start = std::chrono::steady_clock::now();
#if defined(__x86_64__)
        __asm__ __volatile__("1:\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tdec %1\n\tjnz 1b"
                             : "+r"(x), "+r"(k)
                             :
                             : "cc");
#elif defined(__aarch64__)
        __asm__ __volatile__(
            "1:\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tsubs %1, %1, #1\n\tb.ne 1b"
            : "+r"(x), "+r"(k)
            :
            : "cc");
#endif
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, 4 * 25'000'000.0 / took.count());
    }
    return best;
}

// Cycles per four values, from ns per vertex.
double cycles_per_4(double ns_per_vertex, Blend b, double ghz)
{
    return ns_per_vertex * ghz * 4 / double(floats_per_vertex(b));
}

std::string cycles_text(double ns, Blend b, double ghz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%7.2f", cycles_per_4(ns, b, ghz));
    return ns > 0 ? text : "      -";
}

double time_of(const SummaryReporter& r, const std::string& impl, Blend b, int size)
{
    const auto it = r.ns_per_vertex.find(key(impl, b, size));
    return it == r.ns_per_vertex.end() ? 0.0 : it->second;
}

void print_bounds(const SummaryReporter& r, double ghz)
{
    const char* set = library_kernel_set();
    std::printf("\nThe library ran its %s kernels (the set it picks on this CPU). Cycles per 4 values\n"
                "at %.2f GHz: Morvane, its floor, the bound of its instruction mix\n",
        set, ghz);
    std::printf("%-13s %8s | %7s %7s %7s | %8s %8s\n", "blend", "vertices", set, "floor", "mix", "Morv/d", "Morv/e");
    bool any_mix = false;
    for (Blend b : all_blends)
        for (int size : sizes) {
            const double m = time_of(r, "Morvane", b, size), f = time_of(r, "Floor", b, size);
            const double x = time_of(r, "Mix", b, size);
            if (m <= 0)
                continue;
            any_mix = any_mix || x > 0;
            // The mix is that of the loop without prefetches: no bound of the larger outputs.
            const bool prefetched = std::size_t(size) * floats_per_vertex(b) >= morvane::prefetch_min_floats;
            std::printf("%-13s %8d | %s %s %s | %s %s\n", blend_name(b).c_str(), size, cycles_text(m, b, ghz).c_str(),
                cycles_text(f, b, ghz).c_str(), cycles_text(x, b, ghz).c_str(), ratio_text(m, f).c_str(),
                prefetched ? "       -" : ratio_text(m, x).c_str());
        }
    if (!any_mix)
        std::printf("(no instruction mix is written for the %s kernels, or Mix was not run)\n", set);
    std::printf("Morv/e: Morvane's time over its instruction mix's, the same instructions without\n"
                "        dependencies (1.00x = every port as busy as the mix allows); only where\n"
                "        Morvane runs that loop: outputs it stores into the caches without prefetching.\n"
                "The cycles are ns times the clock of a chain of dependent additions: a busy\n"
                "sibling hardware thread slows the kernels but not that chain; the ratios hold.\n");
}

void print_hermite_variants(const SummaryReporter& r, double ghz)
{
    bool any = false;
    for (int v = 0; v < hermite_variant_count; ++v)
        any = any || time_of(r, std::string("H.") + hermite_variant_name(v), Blend::Hermite, 1 << 14) > 0;
    if (!any)
        return;
    std::printf("\nHermite variants, cycles per 4 values at %.2f GHz (the ratio to the mix bound)\n", ghz);
    for (int v = 0; v < hermite_variant_count; ++v)
        std::printf("  %-16s %s\n", hermite_variant_name(v), hermite_variant_what(v));
    for (Blend b : {Blend::Hermite, Blend::HermiteEx}) {
        if (time_of(r, "Mix", b, 1 << 14) <= 0)
            continue;
        std::printf("%-10s %8s | %7s |", blend_name(b).c_str(), "vertices", "mix");
        for (int v = 0; v < hermite_variant_count; ++v)
            std::printf(" %16s", hermite_variant_name(v));
        std::printf("\n");
        for (int size : sizes) {
            // Larger outputs: the library's loop streams or prefetches, the others do not.
            const double x = time_of(r, "Mix", b, size);
            if (x <= 0 || std::size_t(size) * floats_per_vertex(b) >= morvane::prefetch_min_floats)
                continue;
            std::printf("%-10s %8d | %s |", "", size, cycles_text(x, b, ghz).c_str());
            for (int v = 0; v < hermite_variant_count; ++v) {
                const double t = time_of(r, std::string("H.") + hermite_variant_name(v), b, size);
                char text[32] = "               -";
                if (t > 0)
                    std::snprintf(text, sizeof text, "%7.2f (%5.2fx)", cycles_per_4(t, b, ghz), t / x);
                std::printf(" %16s", text);
            }
            std::printf("\n");
        }
    }
}

// The float-array exports beside the record ones on the same floats: the same
// kernels, so the same speed is expected.
void print_floats(const SummaryReporter& r)
{
    bool header = false;
    for (Blend b : all_blends)
        for (int size : sizes) {
            const double records = time_of(r, "Morvane", b, size), floats = time_of(r, "Floats", b, size);
            if (records <= 0 || floats <= 0)
                continue;
            if (!header)
                std::printf("\nFloat arrays (AnimateFloats*) beside records, ns per vertex of the same floats\n"
                            "%-13s %8s | %9s %9s | %8s\n",
                    "blend", "vertices", "records", "floats", "floats/records");
            header = true;
            std::printf("%-13s %8d | %s %s | %s\n", blend_name(b).c_str(), size, time_text(records).c_str(),
                time_text(floats).c_str(), ratio_text(floats, records).c_str());
        }
}

void print_prefetch(const SummaryReporter& r)
{
    bool header = false;
    for (Blend b : all_blends)
        for (int size : sizes) {
            const double before = time_of(r, "NoPrefetch", b, size), after = time_of(r, "Morvane", b, size);
            if (size < (1 << 16) || before <= 0 || after <= 0)
                continue;
            if (!header)
                std::printf("\nPrefetching into the caches: ns per vertex without (the library before) and with\n"
                            "%-13s %8s | %9s %9s | %8s\n",
                    "blend", "vertices", "without", "with", "without/with");
            header = true;
            std::printf("%-13s %8d | %s %s | %s\n", blend_name(b).c_str(), size, time_text(before).c_str(),
                time_text(after).c_str(), ratio_text(before, after).c_str());
        }
    if (header)
        std::printf("Outputs of %zuM floats and more (1M vertices of 8) are streamed past the caches,\n"
                    "with prefetches in both.\n",
            morvane::stream_min_floats >> 20);
}

// The GPU blends beside the library on one core, ns per vertex: on buffers
// held in GL, and on host arrays with their upload and read-back.
void print_gpu(const SummaryReporter& r)
{
    bool header = false;
    for (Blend b : all_blends)
        for (int size : gpu_sizes) {
            const double cpu = time_of(r, "Morvane", b, size), held = time_of(r, "GpuBuffers", b, size);
            const double arrays = time_of(r, "GpuArrays", b, size);
            if (cpu <= 0 || (held <= 0 && arrays <= 0))
                continue;
            if (!header)
                std::printf("\nThe GPU blends (blend/gpu) beside Morvane on one core, ns per vertex\n"
                            "%-13s %8s | %9s %9s %9s | %8s %8s\n",
                    "blend", "vertices", "Morvane", "buffers", "arrays", "Morv/buf", "Morv/arr");
            header = true;
            std::printf("%-13s %8d | %s %s %s | %s %s\n", blend_name(b).c_str(), size, time_text(cpu).c_str(),
                time_text(held).c_str(), time_text(arrays).c_str(), ratio_text(cpu, held).c_str(),
                ratio_text(cpu, arrays).c_str());
        }
    if (header)
        std::printf("buffers: the key frames held in GL buffers, one dispatch and glFinish per call;\n"
                    "arrays: upload, dispatch and read back. Morv/x above 1.00x: the GPU path is faster.\n");
}

// Each variant that should give the library's bits against Morvane, once, on
// a length with single elements after the last vector.
bool check_library_bits(const std::vector<Implementation>& list)
{
    Arrays& a = arrays();
    const int count = 4099;
    const std::array<const float*, 4> p = {a.in[0].data(), a.in[1].data(), a.in[2].data(), a.in[3].data()};
    bool all_same = true;
    for (Blend b : all_blends) {
        const std::size_t n = std::size_t(count) * floats_per_vertex(b);
        std::vector<float> want(n), got(n);
        morvane_blend(b)(want.data(), p, count, 0.37f);
        for (const Implementation& impl : list) {
            const BlendFn fn = impl.get(b);
            if (!impl.library_bits || fn == nullptr)
                continue;
            fn(got.data(), p, count, 0.37f);
            if (std::memcmp(got.data(), want.data(), n * sizeof(float)) != 0) {
                std::size_t i = 0;
                while (std::memcmp(&got[i], &want[i], sizeof(float)) == 0)
                    ++i;
                std::fprintf(stderr, "%s/%s: not the library's bits (first at float %zu of %zu: %a, not %a)\n",
                    impl.name.c_str(), blend_name(b).c_str(), i, n, double(got[i]), double(want[i]));
                all_same = false;
            }
        }
    }
    return all_same;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<Implementation> list = implementations();
    for (Blend b : all_blends)
        for (const Implementation& impl : list) {
            const BlendFn fn = impl.get(b);
            if (fn == nullptr)
                continue;
            auto* bench = benchmark::RegisterBenchmark(
                (impl.name + "/" + blend_name(b)).c_str(), [b, fn](benchmark::State& s) { run_blend(s, b, fn); });
            // The driver works on threads of its own while this one waits: the
            // GPU rows are timed by the wall clock, not by this thread's CPU time.
            if (impl.gpu) {
                for (int size : gpu_sizes)
                    bench->Arg(size);
                bench->UseRealTime();
            } else {
                for (int size : sizes)
                    bench->Arg(size);
            }
            bench->MinTime(0.1)->Unit(benchmark::kMicrosecond);
            bench->ComputeStatistics(
                "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!check_library_bits(list))
        return 1;
    const double ghz_before = clock_ghz();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ghz_after = clock_ghz();
    print_summary(reporter);
    std::printf("\nClock (dependent additions): %.2f GHz before the runs, %.2f GHz after.\n", ghz_before, ghz_after);
    const double ghz = (ghz_before + ghz_after) / 2;
    print_bounds(reporter, ghz);
    print_hermite_variants(reporter, ghz);
    print_prefetch(reporter);
    print_floats(reporter);
    print_gpu(reporter);
    benchmark::Shutdown();
    return 0;
}
