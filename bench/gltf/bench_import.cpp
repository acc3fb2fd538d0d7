// importGltf on large valid GLB files, each at a size and at four times that
// size, into a sink that discards the poses (what keyframe-gen then writes is
// not measured here; importAndWrite writes each pose as it comes). Compare bytes_per_second within a pair: equal rates
// mean time in proportion to the input. peak_RSS_MiB is the process's peak so
// far (getrusage), the making of the files included; run one benchmark alone
// (--benchmark_filter) for the import's own figure.
//
//   build/bin/bench_gltf --benchmark_filter='positions_and_a_target/1000000'
#include "test_models.h"
#include <gltf/gltf_import.h>

#include <benchmark/benchmark.h>
#include <tiny_gltf.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

using keyframes::gltf::ImportSink;

using keyframes::gltf::testing::addAccessor;

int addVec3s(tinygltf::Model& model, const std::vector<float>& values)
{
    return keyframes::gltf::testing::addFloats(model, values, TINYGLTF_TYPE_VEC3);
}

// The mesh, its node and a LINEAR animation of its one weight from 0 to 1 in 1 s.
void finish(tinygltf::Model& model, tinygltf::Primitive primitive)
{
    model.asset.version = "2.0";
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    keyframes::gltf::testing::addMeshOnNode(model, primitive);
    keyframes::gltf::testing::addWeightAnimation(model);
}

// `count` vertices as a triangle list without indices or normals: positions
// and one morph target (the shape of make_hostile.py's million_vertices: 24
// bytes a vertex).
tinygltf::Model positionsAndATarget(size_t count)
{
    count -= count % 3;
    std::vector<float> positions(count * 3), target(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 1000) / 1000, z = static_cast<float>(i / 1000) / 1000;
        positions[i * 3] = x + (i % 3 == 1 ? 0.001f : 0);
        positions[i * 3 + 1] = x * z;
        positions[i * 3 + 2] = z + (i % 3 == 2 ? 0.001f : 0);
        target[i * 3 + 1] = std::sin(x * 6.283f) * 0.1f;
    }
    tinygltf::Model model;
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = addVec3s(model, positions);
    primitive.targets.push_back({{"POSITION", addVec3s(model, target)}});
    finish(model, primitive);
    return model;
}

// A grid of about `count` vertices with normals, indexed (32-bit), whose one
// morph target moves positions and normals: 48 bytes a vertex and 24 a quad.
tinygltf::Model indexedGridWithNormals(size_t count)
{
    const auto side = static_cast<size_t>(std::sqrt(static_cast<double>(count)));
    std::vector<float> positions, normals, targetPositions, targetNormals;
    for (size_t j = 0; j < side; ++j)
        for (size_t i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) / side, z = static_cast<float>(j) / side;
            positions.insert(positions.end(), {x, 0, z});
            normals.insert(normals.end(), {0, 1, 0});
            targetPositions.insert(targetPositions.end(), {0, 0.1f * std::sin(6.283f * x), 0});
            targetNormals.insert(targetNormals.end(), {-0.1f * std::cos(6.283f * x), 0, 0});
        }
    std::vector<uint32_t> indices;
    for (size_t j = 0; j + 1 < side; ++j)
        for (size_t i = 0; i + 1 < side; ++i) {
            const auto a = static_cast<uint32_t>(j * side + i), b = a + 1, c = a + static_cast<uint32_t>(side),
                       d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    tinygltf::Model model;
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = addVec3s(model, positions);
    primitive.attributes["NORMAL"] = addVec3s(model, normals);
    primitive.targets.push_back(
        {{"POSITION", addVec3s(model, targetPositions)}, {"NORMAL", addVec3s(model, targetNormals)}});
    primitive.indices = addAccessor(model, indices.data(), indices.size(), TINYGLTF_TYPE_SCALAR,
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size() * 4);
    finish(model, primitive);
    return model;
}

const std::filesystem::path& folder()
{
    static const std::filesystem::path made = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-gltf-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return std::filesystem::path(pattern);
    }();
    return made;
}

// The model written once as a .glb file for each (shape, count).
std::filesystem::path glbFile(const std::string& shape, size_t count, tinygltf::Model (*make)(size_t))
{
    static std::map<std::string, std::filesystem::path> files;
    const std::string key = shape + "-" + std::to_string(count);
    if (auto found = files.find(key); found != files.end())
        return found->second;
    const std::filesystem::path path = folder() / (key + ".glb");
    keyframes::gltf::testing::writeGlb(make(count), path);
    files[key] = path;
    return path;
}

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void import(benchmark::State& state, const std::string& shape, tinygltf::Model (*make)(size_t))
{
    const std::filesystem::path file = glbFile(shape, static_cast<size_t>(state.range(0)), make);
    size_t vertices = 0;
    ImportSink sink;
    sink.pose = [&](int, const xfile::SourceMesh& pose) -> std::string {
        vertices = pose.positions.size();
        benchmark::DoNotOptimize(pose.positions.data());
        return {};
    };
    sink.texture = [](keyframes::gltf::OutputFile) -> std::string { return {}; };
    for (auto _ : state) {
        std::vector<std::string> notes;
        const std::string problem = keyframes::gltf::importGltf(file, {}, sink, notes);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(file)));
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["peak_RSS_MiB"] = peakRssMiB();
}

// The same, each pose written as a text .x file as soon as it arrives (what
// keyframe-gen does with a sink that writes as it goes; the writer is not
// the import's, and takes most of the time).
void importAndWrite(benchmark::State& state)
{
    const std::filesystem::path file =
        glbFile("positions_and_a_target", static_cast<size_t>(state.range(0)), positionsAndATarget);
    ImportSink sink;
    sink.pose = [&](int keyFrame, const xfile::SourceMesh& pose) -> std::string {
        const std::vector<std::byte> bytes = xfile::writeMemory(pose, xfile::Format::Text);
        std::ofstream out(folder() / ("pose" + std::to_string(keyFrame) + ".x"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return out ? std::string() : std::string("cannot write");
    };
    sink.texture = [](keyframes::gltf::OutputFile) -> std::string { return {}; };
    for (auto _ : state) {
        std::vector<std::string> notes;
        const std::string problem = keyframes::gltf::importGltf(file, {}, sink, notes);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(file)));
    state.counters["peak_RSS_MiB"] = peakRssMiB();
}

BENCHMARK_CAPTURE(import, positions_and_a_target, "positions_and_a_target", positionsAndATarget)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, indexed_grid_with_normals, "indexed_grid_with_normals", indexedGridWithNormals)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(importAndWrite)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
