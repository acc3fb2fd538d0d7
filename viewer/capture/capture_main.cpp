// velorin-capture: draws a fixed set of scenes through the platform interfaces
// (the same code for every back-end) and writes one PNG per scene, for the
// side-by-side comparison of the renderers. It sets up as the viewer does,
// from the program folder's key frames and library.
#include "backend.h"
#include "faults.h"
#include "manual_clock.h"
#include "scenes.h"
#include "shell/frm_main.h"
#include "shell/platform_choice.h"
#include "shell/window_design.h"
#include "subset_skipping_mesh.h"
#include "triangle_dropping_graphics.h"

#include "animation/morvane_binding.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: velorin-capture [--fps SECONDS] [--gpu-blend] [--fault FAULT]... OUTPUT_FOLDER\n"
    "Draws the comparison scenes and writes OUTPUT_FOLDER/<scene>.png and OUTPUT_FOLDER/scenes.tsv\n"
    "(name, whether it holds text, what it shows). --fps first plays the viewer's animation for\n"
    "SECONDS and prints its frames per second. --gpu-blend blends the viewer's frames on the GPU\n"
    "as Velorin --gpu-blend does, and ends with status 1 where it cannot. --fault draws the scenes wrong on purpose, "
    "for the\n"
    "tests of the comparison: skip-subset=N leaves subset N of the viewer's model out,\n"
    "drop-last-triangles=N leaves the last N triangles of every subset of every mesh out,\n"
    "shift-projection=PIXELS moves every projection that many pixels right and down.\n";

// The viewer's loop (driver, frame) for `seconds` on the real clock; frames per second.
double MeasureFrameRate(shell::FrmMain& frm, capture::ManualClock& clock, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int frames = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            return frames / elapsed;
        clock.Set(static_cast<uint32_t>(frm.Store.AnimStart + static_cast<int32_t>(elapsed * 1000)));
        frm.RunDriver();
        frm.Render();
        ++frames;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string output;
    double fpsSeconds = 0;
    capture::Faults faults;
    bool gpuBlend = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::puts("velorin-capture " VELORIN_VERSION);
            return 0;
        }
        if (argument == "--fps" && i + 1 < argc) {
            fpsSeconds = std::atof(argv[++i]);
            if (!(fpsSeconds > 0 && fpsSeconds <= 600)) {
                std::fprintf(stderr, "velorin-capture: --fps takes 0 < SECONDS <= 600, not %s\n", argv[i]);
                return 64;
            }
        } else if (argument == "--gpu-blend") {
            gpuBlend = true;
        } else if (argument == "--fault" && i + 1 < argc) {
            if (const std::string error = capture::AddFault(faults, argv[++i]); !error.empty()) {
                std::fprintf(stderr, "velorin-capture: --fault: %s\n", error.c_str());
                return 64;
            }
        } else if (!argument.empty() && argument[0] != '-' && output.empty()) {
            output = argument;
        } else {
            std::fprintf(stderr, "velorin-capture: unknown argument %s\n%s", argument.c_str(), kUsage);
            return 64;
        }
    }
    if (output.empty()) {
        std::fputs(kUsage, stderr);
        return 64;
    }

    try {
        const std::filesystem::path folder(output);
        std::filesystem::create_directories(folder / "work");
        shell::Platform platform = shell::CreatePlatform(shell::FrmMainDesign());
        platform.graphics = capture::GraphicsForCapture(*platform.window, std::move(platform.graphics));
        if (faults.droppedTriangles > 0)
            platform.graphics = capture::DroppingTriangles(std::move(platform.graphics), faults.droppedTriangles);
        capture::ManualClock clock;
        animation::MorvaneBinding morvane(animation::kMorvaneLibraryName);
        shell::ViewerOptions options;
        options.gpuBlend = gpuBlend;
        std::string gpuProblem;  // the viewer's one line on why it blends on the CPU after all
        shell::FrmMain frm({*platform.window, clock, *platform.programLocation, *platform.fonts, *platform.graphics,
                               &platform.holdKeyFrames},
            morvane, options, [&gpuProblem](const std::string& line) {
                if (line.rfind("--gpu-blend:", 0) == 0)
                    gpuProblem = line;
            });
        platform.window->Show();
        if (frm.Initialise() != shell::kTrue) {
            std::fputs("velorin-capture: the viewer's set-up failed\n", stderr);
            return 1;
        }
        if (!gpuProblem.empty()) {
            std::fprintf(stderr, "velorin-capture: %s\n", gpuProblem.c_str());
            return 1;
        }
        if (fpsSeconds > 0)
            std::printf("%s: %.1f frames per second\n", capture::BackendName().c_str(),
                MeasureFrameRate(frm, clock, fpsSeconds));

        if (faults.skipSubset)
            frm.Store.RenderFrame.Mesh =
                std::make_shared<capture::SubsetSkippingMesh>(frm.Store.RenderFrame.Mesh, *faults.skipSubset);

        capture::StartCapture(*frm.D3DDevice);
        capture::SceneContext context {frm, clock, folder / "work", faults};
        std::ofstream list(folder / "scenes.tsv");
        for (const capture::Scene& scene : capture::AllScenes()) {
            scene.draw(context);
            capture::WritePng(folder / (scene.name + ".png"), capture::LastPresented(*frm.D3DDevice));
            list << scene.name << '\t' << (scene.hasText ? "text" : "pixels") << '\t' << scene.what << '\n';
        }
        if (!list)
            throw std::runtime_error((folder / "scenes.tsv").string() + ": cannot be written");
        std::printf("%s: %zu scenes written to %s\n", capture::BackendName().c_str(), capture::AllScenes().size(),
            output.c_str());
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velorin-capture: %s\n", failure.what());
        return 1;
    }
}
