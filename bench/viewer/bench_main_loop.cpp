// One pass of the viewer's main loop on the real platform with libMorvane.so
// beside the program: the blend alone, the vertex-buffer write alone, Render
// alone, and the whole pass (driver, Render, frame count, events) with its
// frames per second, also with the blend on the GPU (--gpu-blend). Each runs
// on the gull beside the program and on grids of 16k, 200k and 1M vertices,
// whose key-frame sets are made at run time in a temporary folder
// (grid_key_frame_set.h) and passed as --keyframes would pass them; one size
// is in memory at a time, and a size the machine's memory cannot hold is
// skipped with the reason.
#include "grid_key_frame_set.h"
#include "shell/main_loop_probe.h"
#include "shell/platform_choice.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Size {
    const char* label;
    std::size_t vertices;  // 0: the gull beside the program
};

constexpr Size kSizes[] = {{"gull", 0}, {"16k", 16384}, {"200k", 200000}, {"1M", 1000000}};

// What the viewer holds of a set per vertex, with room to spare: 15 loaded
// meshes (each its vertices twice, its indices, the GL buffers), the key
// frames' copies, the GPU's held key frames, and the import that makes the set.
constexpr std::size_t kBytesPerVertex = 4096;

// The viewer as it stands after a successful start on one size's set.
// Declared in this order, so the probe goes before its platform and the set's folder last.
struct Viewer {
    std::unique_ptr<bench_viewer::GridKeyFrameSet> set;
    shell::Platform platform = shell::CreatePlatform(shell::MainLoopProbe::windowDesign());
    std::unique_ptr<shell::MainLoopProbe> probe;
    bool gpuAsked = false;
    std::string gpuRefusal;  // why the key frames could not be held on the GPU
};

// A size left out because the machine's memory cannot hold it: no failure of the viewer.
struct SizeSkipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const Size* currentSize = nullptr;
bool startFailed = false;  // some size's viewer could not start: the program's exit status is 1
std::unique_ptr<Viewer> current;
std::string currentProblem;  // why the current size cannot run

std::unique_ptr<Viewer> StartViewer(const Size& size)
{
    std::unique_ptr<bench_viewer::GridKeyFrameSet> set;
    if (size.vertices != 0) {
        std::string why;
        if (!bench_viewer::MemoryHolds(size.vertices * kBytesPerVertex, why))
            throw SizeSkipped("skipped: " + why);
        set = std::make_unique<bench_viewer::GridKeyFrameSet>(size.vertices, std::filesystem::temp_directory_path());
    }
    std::unique_ptr<Viewer> viewer;
    try {
        viewer = std::make_unique<Viewer>();
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string(failure.what()) + " (run it in a display, e.g. under xvfb-run)");
    }
    viewer->set = std::move(set);
    viewer->probe = std::make_unique<shell::MainLoopProbe>(
        viewer->platform, "libMorvane.so", viewer->set ? viewer->set->folder() : std::string());
    if (!viewer->probe->loaded())
        throw std::runtime_error(std::string("the key frames of ") +
            (viewer->set ? viewer->set->folder() : std::string("the program's folder")) +
            " did not load: " + viewer->probe->lastMessage());
    return viewer;
}

// The viewer on `size`'s set, started on the first call for that size (the
// previous size's viewer and set gone first); null with `state` skipped when
// it cannot start.
Viewer* ViewerAt(const Size& size, benchmark::State& state)
{
    if (currentSize != &size) {
        current.reset();
        currentProblem.clear();
        currentSize = &size;
        try {
            current = StartViewer(size);
        } catch (const SizeSkipped& skipped) {
            currentProblem = skipped.what();
            std::fprintf(stderr, "bench_viewer: %s: %s\n", size.label, currentProblem.c_str());
        } catch (const std::exception& failure) {
            startFailed = true;
            currentProblem = failure.what();
            std::fprintf(stderr, "bench_viewer: %s: %s\n", size.label, currentProblem.c_str());
        }
    }
    if (!current) {
        state.SkipWithError(currentProblem.c_str());
        return nullptr;
    }
    return current.get();
}

void Blend(benchmark::State& state, const Size* size)
{
    Viewer* viewer = ViewerAt(*size, state);
    if (!viewer)
        return;
    float t = 0;
    for (auto _ : state) {
        viewer->probe->blend(t);
        benchmark::ClobberMemory();
        t = t < 1 ? t + 0.001f : 0;
    }
    state.counters["vertices"] = viewer->probe->vertexCount();
}

void VertexBufferWrite(benchmark::State& state, const Size* size)
{
    Viewer* viewer = ViewerAt(*size, state);
    if (!viewer)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(viewer->probe->writeVertexBuffer());
    state.counters["vertices"] = viewer->probe->vertexCount();
}

void SetFrameRate(benchmark::State& state, const Viewer& viewer)
{
    state.counters["vertices"] = viewer.probe->vertexCount();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Render(benchmark::State& state, const Size* size)
{
    Viewer* viewer = ViewerAt(*size, state);
    if (!viewer)
        return;
    for (auto _ : state)
        viewer->probe->render();
    SetFrameRate(state, *viewer);
}

// Driver, Render, frame-rate update, events: what the loop does per pass.
void MainLoopPass(benchmark::State& state, const Size* size)
{
    Viewer* viewer = ViewerAt(*size, state);
    if (!viewer)
        return;
    for (auto _ : state)
        viewer->probe->pass();
    SetFrameRate(state, *viewer);
}

// The same pass with the blend on the GPU, as Velorin --gpu-blend makes it:
// the key frames held in GL buffers, blended into the mesh's vertex buffer.
void MainLoopPassGpuBlend(benchmark::State& state, const Size* size)
{
    Viewer* viewer = ViewerAt(*size, state);
    if (!viewer)
        return;
    if (!viewer->gpuAsked) {
        viewer->gpuAsked = true;
        viewer->gpuRefusal = viewer->probe->holdKeyFramesOnGpu();
    }
    if (!viewer->gpuRefusal.empty()) {
        state.SkipWithError(viewer->gpuRefusal.c_str());
        return;
    }
    for (auto _ : state)
        viewer->probe->pass(true);
    SetFrameRate(state, *viewer);
}

// Size by size, so that each size's viewer starts once: benchmarks run in the order they are registered.
void RegisterAll()
{
    for (const Size& size : kSizes) {
        const std::string at = std::string("/") + size.label;
        benchmark::RegisterBenchmark(("BM_Blend" + at).c_str(), Blend, &size)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_VertexBufferWrite" + at).c_str(), VertexBufferWrite, &size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Render" + at).c_str(), Render, &size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_MainLoopPass" + at).c_str(), MainLoopPass, &size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_MainLoopPassGpuBlend" + at).c_str(), MainLoopPassGpuBlend, &size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    // The last size's viewer, and with it its temporary set.
    current.reset();
    benchmark::Shutdown();
    return startFailed ? 1 : 0;
}
