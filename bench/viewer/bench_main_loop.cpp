// One pass of the viewer's main loop at the model's vertex count, on the real
// platform with the built key frames and libMorvane.so beside the program:
// the blend alone, the vertex-buffer write alone, Render alone, and the whole
// pass (driver, Render, frame count, events) with its frames per second.
#include "shell/frm_main.h"
#include "shell/platform_choice.h"
#include "shell/window_design.h"

#include "animation/drivers.h"
#include "animation/morvane_binding.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The viewer as it stands after a successful start, shared by all benchmarks.
struct Viewer {
    shell::Platform platform = shell::CreatePlatform(shell::FrmMainDesign());
    animation::MorvaneBinding morvane {"libMorvane.so"};
    shell::FrmMain frmMain {
        {*platform.window, *platform.clock, *platform.programLocation, *platform.fonts, *platform.graphics}, morvane};
};

Viewer* viewer = nullptr;

int32_t VertexCount()
{
    return viewer->frmMain.Store.RenderFrame.Mesh->GetNumVertices();
}

void BM_Blend(benchmark::State& state)
{
    auto& store = viewer->frmMain.Store;
    const auto hermite = viewer->morvane.HermiteEx();
    const int32_t n = VertexCount();
    float t = 0;
    for (auto _ : state) {
        hermite(store.RenderFrame.Vertices.data(), store.KeyFrames[4].Vertices.data(),
            store.KeyFrames[5].Vertices.data(), store.KeyFrames[6].Vertices.data(), store.KeyFrames[7].Vertices.data(),
            n, t);
        benchmark::ClobberMemory();
        t = t < 1 ? t + 0.001f : 0;
    }
    state.counters["vertices"] = n;
}

void BM_VertexBufferWrite(benchmark::State& state)
{
    auto& frame = viewer->frmMain.Store.RenderFrame;
    const int32_t n = VertexCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.Mesh->WriteVertexData(0, n * 24, 0, frame.Vertices.data()));
    state.counters["vertices"] = n;
}

void BM_Render(benchmark::State& state)
{
    for (auto _ : state)
        viewer->frmMain.Render();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Driver, Render, frame-rate update, events: what the loop does per pass.
void BM_MainLoopPass(benchmark::State& state)
{
    shell::FrmMain& frm = viewer->frmMain;
    for (auto _ : state) {
        animation::AnimateHermite(frm.Store, *viewer->platform.clock, viewer->morvane);
        frm.Render();
        frm.UpdateFrameRate();
        ++frm.FrameCount;
        viewer->platform.window->DoEvents();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Blend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexBufferWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    try {
        auto shared = std::make_unique<Viewer>();
        viewer = shared.get();
        viewer->platform.window->Show();
        viewer->frmMain.AnimMode = shell::ModeHermite;
        const auto& store = viewer->frmMain.Store;
        bool loaded = viewer->frmMain.Initialise() == shell::kTrue && store.RenderFrame.Mesh;
        for (const auto& keyFrame : store.KeyFrames)
            loaded = loaded && keyFrame.Vertices.size() >= static_cast<size_t>(VertexCount());
        if (!loaded) {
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
