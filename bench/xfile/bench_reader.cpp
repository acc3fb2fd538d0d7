// readMemory on the hostile files of the reader's cost tests, each at a size
// and at four times that size. Compare bytes_per_second within a pair: equal
// rates mean time in proportion to the input.
#include "hostile_files.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace xfile::test;
using namespace xfile::test::hostile;

void read(benchmark::State& state, const std::vector<std::byte>& data, size_t uncompressed)
{
    for (auto _ : state) {
        xfile::ReadResult result = xfile::readMemory(data, "bench.x");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uncompressed));
}

// `make(scale)` gives the text of a file; scale is 1 or 4.
void text(benchmark::State& state, const std::function<std::string(size_t)>& make)
{
    const std::vector<std::byte> data = bytesOf(make(static_cast<size_t>(state.range(0))));
    read(state, data, data.size());
}

void zipped(benchmark::State& state, const std::function<std::string(size_t)>& make)
{
    const std::vector<std::byte> plain = bytesOf(make(static_cast<size_t>(state.range(0))));
    read(state, compress(plain), plain.size());
}

constexpr size_t kMiB = size_t {1} << 20;

BENCHMARK_CAPTURE(text, colours_placed_again_and_again, [](size_t s) { return colours(40000 * s, 20000 * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    text, material_indices_placed_again_and_again, [](size_t s) { return materialIndices(400000 * s, 6000 * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(zipped, material_indices_compressed, [](size_t s) { return materialIndices(400000 * s, 6000 * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, normals_placed_again_and_again, [](size_t s) { return normals(200000 * s, 2000 * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, empty_objects, [](size_t s) { return filler("a{}", 4 * kMiB * s, false); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, empty_references_in_a_frame, [](size_t s) { return filler("{}", 4 * kMiB * s, true); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, references_to_nothing_in_a_frame, [](size_t s) { return filler("{a}", 4 * kMiB * s, true); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, a_triangle_placed_by_reference, [](size_t s) { return placedTriangle(8 * kMiB * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    zipped, a_triangle_placed_by_reference_compressed, [](size_t s) { return placedTriangle(8 * kMiB * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(zipped, compressed_empty_objects, [](size_t s) { return filler("a{}", 4 * kMiB * s, false); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, a_vertex_for_almost_every_corner, [](size_t s) { return duplicates(s == 1 ? 300 : 600); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text, a_plain_mesh, [](size_t s) { return plainMesh(250000 * s); })
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
