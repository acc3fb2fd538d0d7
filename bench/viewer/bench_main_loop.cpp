// One pass of the viewer's main loop at the model's vertex count, on the real
// platform with the built key frames and libMorvane.so beside the program:
// the blend alone, the vertex-buffer write alone, Render alone, and the whole
// pass (driver, Render, frame count, events) with its frames per second, also
// with the blend on the GPU (--gpu-blend).
#include "shell/main_loop_probe.h"
#include "shell/platform_choice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The viewer as it stands after a successful start, shared by all benchmarks.
struct Viewer {
    shell::Platform platform = shell::CreatePlatform(shell::MainLoopProbe::windowDesign());
    shell::MainLoopProbe probe {platform, "libMorvane.so"};
};

Viewer* viewer = nullptr;

void BM_Blend(benchmark::State& state)
{
    float t = 0;
    for (auto _ : state) {
        viewer->probe.blend(t);
        benchmark::ClobberMemory();
        t = t < 1 ? t + 0.001f : 0;
    }
    state.counters["vertices"] = viewer->probe.vertexCount();
}

void BM_VertexBufferWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(viewer->probe.writeVertexBuffer());
    state.counters["vertices"] = viewer->probe.vertexCount();
}

void BM_Render(benchmark::State& state)
{
    for (auto _ : state)
        viewer->probe.render();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Driver, Render, frame-rate update, events: what the loop does per pass.
void BM_MainLoopPass(benchmark::State& state)
{
    for (auto _ : state)
        viewer->probe.pass();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same pass with the blend on the GPU, as Velorin --gpu-blend makes it:
// the key frames held in GL buffers, blended into the mesh's vertex buffer.
void BM_MainLoopPassGpuBlend(benchmark::State& state)
{
    static const std::string why = viewer->probe.holdKeyFramesOnGpu();
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        viewer->probe.pass(true);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Blend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexBufferWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MainLoopPassGpuBlend)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    try {
        auto shared = std::make_unique<Viewer>();
        viewer = shared.get();
        if (!viewer->probe.loaded()) {
            std::fprintf(stderr, "bench_viewer: the key frames beside the program did not load\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_viewer: %s (run it in a display, e.g. under xvfb-run)\n", failure.what());
        return 1;
    }
    return 0;
}
