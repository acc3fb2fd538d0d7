// The .x reader beside assimp on the same files, and the writer's own speed.
//
// Meshes of about 1, 10, 50 and 200 MB are written at run time into a
// temporary folder: by our writer in text, binary, and both MSZIP forms
// (compressed text "tzip", compressed binary "bzip"), and by the exporter-like
// generator of exporter_text.h in text of two other styles, plain and MSZIP.
// Each read runs in a fresh child process (this program again, with --child),
// which times the read alone and reports its peak resident set (VmHWM of
// /proc/self/status) before and after it: the difference is the memory the read
// took, the file's bytes included. Rates are of the uncompressed file.
//
// The two readers take turns on each file, round after round, the one that goes
// first changing every round, so that both see the same load on a shared
// machine. Shown: the median of the rounds and their spread (lowest-highest),
// for each reader's rate and for the ratio of their times taken round by round:
// the median is what a user sees; a single best round hides the slow ones.
//
//   bench_xfile_assimp [--sizes 1,10,50,200] [--rounds 5] [--folder DIR]
#include "exporter_text.h"
#include "test_support.h"

#include <xfile/xfile.h>

#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMB = 1e6;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The high-water mark of this process's resident set (VmHWM). Not getrusage's
// ru_maxrss: a child that posix_spawn starts through vfork inherits the
// parent's peak in it, while VmHWM belongs to the child's own address space.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// --child reader|assimp PATH: one read; prints "seconds peak-before-KiB peak-after-KiB vertices".
int child(const std::string& which, const char* path)
{
    const long before = peakKiB();
    const Clock::time_point start = Clock::now();
    size_t vertices = 0;
    if (which == "reader") {
        const xfile::ReadResult result = xfile::readFile(path);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return 1;
        }
        vertices = result.mesh.vertexCount;
    } else {
        const aiScene* scene = aiImportFile(path, 0);
        if (!scene) {
            std::fprintf(stderr, "assimp: %s\n", aiGetErrorString());
            return 1;
        }
        for (unsigned m = 0; m < scene->mNumMeshes; ++m)
            vertices += scene->mMeshes[m]->mNumVertices;
        const double seconds = secondsSince(start);
        const long after = peakKiB();
        aiReleaseImport(scene);
        std::printf("%.6f %ld %ld %zu\n", seconds, before, after, vertices);
        return 0;
    }
    const double seconds = secondsSince(start);
    std::printf("%.6f %ld %ld %zu\n", seconds, before, peakKiB(), vertices);
    return 0;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakBytes = 0;  // taken by the read
};

Run spawnRead(const char* self, const char* which, const fs::path& file)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = file.string();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(which),
        const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    Run run;
    long before = 0, after = 0;
    size_t vertices = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%lf %ld %ld %zu", &run.seconds, &before, &after, &vertices) == 4) {
        run.ok = vertices > 0;
        run.peakBytes = static_cast<double>(after - before) * 1024;
    }
    return run;
}

// A mesh as exporters write them: a grid of vertices with unit normals and
// texture coordinates, two triangles a cell, one textured material.
xfile::SourceMesh gridMesh(uint32_t side)
{
    xfile::SourceMesh mesh;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(side - 1);
            const float v = static_cast<float>(y) / static_cast<float>(side - 1);
            const float h = 0.25f * std::sin(6.0f * u) * std::cos(5.0f * v) + jitter(random);
            mesh.positions.push_back({u * 10 - 5, h, v * 10 - 5});
            const float nx = jitter(random), nz = jitter(random);
            const float length = std::sqrt(nx * nx + 1 + nz * nz);
            mesh.normals.push_back({nx / length, 1 / length, nz / length});
            mesh.texCoords.push_back({u, v});
        }
    }
    for (uint32_t y = 0; y + 1 < side; ++y) {
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x;
            mesh.triangles.push_back({a, a + 1, a + side});
            mesh.triangles.push_back({a + 1, a + side + 1, a + side});
        }
    }
    mesh.triangleMaterials.assign(mesh.triangles.size(), 0);
    xfile::Material material;
    material.diffuse = {0.8f, 0.8f, 0.8f, 1};
    material.power = 8;
    material.textureFilename = "grid.png";
    mesh.materials.push_back(material);
    return mesh;
}

// The grid side whose file in `format` comes to about `bytes`, from the bytes per vertex of a small one.
uint32_t sideFor(double bytes, xfile::Format format)
{
    constexpr uint32_t kProbe = 100;
    const double perVertex =
        static_cast<double>(xfile::writeMemory(gridMesh(kProbe), format).size()) / (kProbe * kProbe);
    return std::max<uint32_t>(2, static_cast<uint32_t>(std::sqrt(bytes / perVertex)));
}

bool save(const fs::path& path, const std::vector<std::byte>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Median and spread of the rounds' values.
struct Spread {
    double median = 0, lowest = 0, highest = 0;
};

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

struct Side {
    std::vector<double> rates;  // MB/s, a round each
    double peak = 0;            // bytes, most
    bool ok = true;
};

std::string rateText(const Side& side)
{
    if (!side.ok)
        return "fail";
    const Spread s = spreadOf(side.rates);
    char text[48];
    std::snprintf(text, sizeof text, "%5.0f (%4.0f-%4.0f)", s.median, s.lowest, s.highest);
    return text;
}

void compare(const char* self, const char* encoding, const char* source, size_t megabytes, const fs::path& file,
    double uncompressed, int rounds)
{
    Side ours, theirs;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        Run a, b;
        if (r % 2 == 0) {
            a = spawnRead(self, "reader", file);
            b = spawnRead(self, "assimp", file);
        } else {
            b = spawnRead(self, "assimp", file);
            a = spawnRead(self, "reader", file);
        }
        ours.ok = ours.ok && a.ok;
        theirs.ok = theirs.ok && b.ok;
        if (a.ok) {
            ours.rates.push_back(uncompressed / kMB / a.seconds);
            ours.peak = std::max(ours.peak, a.peakBytes);
        }
        if (b.ok) {
            theirs.rates.push_back(uncompressed / kMB / b.seconds);
            theirs.peak = std::max(theirs.peak, b.peakBytes);
        }
        if (a.ok && b.ok)
            ratios.push_back(b.seconds / a.seconds);
    }
    const Spread ratio = spreadOf(ratios);
    const double onDisk = static_cast<double>(fs::file_size(file));
    std::printf("%-12s %-13s %5zu %7.1f %7.1f | %17s %5.2fx | %17s %5.2fx | %5.2fx (%4.2f-%4.2f)\n", encoding, source,
        megabytes, onDisk / kMB, uncompressed / kMB, rateText(ours).c_str(), ours.peak / uncompressed,
        rateText(theirs).c_str(), theirs.peak / uncompressed, ratio.median, ratio.lowest, ratio.highest);
    std::fflush(stdout);
}

// "model name" of /proc/cpuinfo, and the kernel's huge-page settings, which decide the rates.
std::string firstLineOf(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string processorName()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

// The writer's rate: writeMemory, best of `repeat`, MB of output per second.
double writerRate(const xfile::SourceMesh& mesh, xfile::Format format, int repeat, std::vector<std::byte>& file)
{
    double best = 0;
    for (int r = 0; r < repeat; ++r) {
        const Clock::time_point start = Clock::now();
        file = xfile::writeMemory(mesh, format);
        best = std::max(best, static_cast<double>(file.size()) / kMB / secondsSince(start));
    }
    return best;
}

// "1,10,50": sizes in MB; empty where any item is not a positive number.
std::vector<size_t> parseSizes(const char* text)
{
    std::vector<size_t> sizes;
    for (const char* p = text;;) {
        char* end = nullptr;
        const unsigned long size = std::strtoul(p, &end, 10);
        if (end == p || size == 0 || (*end != ',' && *end != '\0'))
            return {};
        sizes.push_back(size);
        if (*end == '\0')
            return sizes;
        p = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], argv[3]);

    std::vector<size_t> sizes {1, 10, 50, 200};
    int rounds = 5;
    fs::path folder;
    constexpr const char* kUsage = "usage: bench_xfile_assimp [--sizes 1,10,50,200] [--rounds 5] [--folder DIR]\n"
                                   "  --sizes   mesh sizes in MB, comma-separated\n"
                                   "  --rounds  reads of each file by each reader, taking turns (at least 5)\n"
                                   "  --folder  where the files are written (default: a new temporary folder)\n";
    for (int i = 1; i < argc; i += 2) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value && std::strcmp(option, "--sizes") == 0)
            sizes = parseSizes(value);
        else if (value && std::strcmp(option, "--rounds") == 0)
            rounds = std::max(5, std::atoi(value));
        else if (value && std::strcmp(option, "--folder") == 0)
            folder = value;
        else {
            std::fprintf(stderr, "bench_xfile_assimp: %s %s\n%s", value ? "unknown option" : "a value expected after",
                option, kUsage);
            return 2;
        }
    }
    if (sizes.empty()) {
        std::fprintf(stderr, "bench_xfile_assimp: --sizes needs sizes in MB, such as 1,10\n");
        return 2;
    }
    const bool ownFolder = folder.empty();
    if (ownFolder) {
        std::string pattern = (fs::temp_directory_path() / "bench_xfile_assimp.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = pattern;
    }
    const char* self = "/proc/self/exe";
    std::string selfPath = fs::read_symlink(self).string();

    std::printf("processor: %s\ntransparent huge pages: enabled %s, defrag %s\n", processorName().c_str(),
        firstLineOf("/sys/kernel/mm/transparent_hugepage/enabled").c_str(),
        firstLineOf("/sys/kernel/mm/transparent_hugepage/defrag").c_str());
    std::printf("MB/s of the uncompressed file and ratio (assimp's time / ours, round by round): median "
                "(lowest-highest) of %d rounds\npeak: the child's VmHWM after the read less before it, the most of "
                "the rounds, as a multiple of the uncompressed file\n\n",
        rounds);
    std::printf("%-12s %-13s %5s %7s %7s | %17s %6s | %17s %6s | %s\n", "encoding", "written by", "size", "file MB",
        "unzip", "ours MB/s", "peak", "assimp MB/s", "peak", "ratio");
    std::vector<std::string> writerLines;
    for (const size_t megabytes : sizes) {
        const double target = static_cast<double>(megabytes) * kMB;
        // Both readers on `file` saved in the folder as it is and MSZIP-compressed, the
        // table's rows `encoding` and "mszip <encoding>"; false where the folder takes
        // no file. The copy in memory goes before the reads, the files after them.
        const auto compareSaved = [&](std::vector<std::byte> file, const char* plainName, const char* zippedName,
                                      const std::string& encoding, const char* source) {
            const fs::path plain = folder / plainName;
            const fs::path zipped = folder / zippedName;
            const double size = static_cast<double>(file.size());
            const bool saved = save(plain, file) && save(zipped, xfile::test::compress(file, 32768, 6));
            file = {};
            if (!saved) {
                std::fprintf(stderr, "cannot write into %s\n", folder.string().c_str());
                return false;
            }
            compare(selfPath.c_str(), encoding.c_str(), source, megabytes, plain, size, rounds);
            compare(selfPath.c_str(), ("mszip " + encoding).c_str(), source, megabytes, zipped, size, rounds);
            fs::remove(plain);
            fs::remove(zipped);
            return true;
        };
        for (const xfile::Format format : {xfile::Format::Text, xfile::Format::Binary}) {
            const bool text = format == xfile::Format::Text;
            std::vector<std::byte> file;
            {
                const xfile::SourceMesh mesh = gridMesh(sideFor(target, format));
                const double rate = writerRate(mesh, format, 3, file);
                char line[160];
                std::snprintf(line, sizeof line, "writer %-6s %5zu MB: %6.0f MB/s (%zu vertices)",
                    text ? "text" : "binary", megabytes, rate, mesh.positions.size());
                writerLines.push_back(line);
            }
            if (!compareSaved(std::move(file), text ? "text.x" : "binary.x", text ? "tzip.x" : "bzip.x",
                    text ? "text" : "binary", "our writer"))
                return 1;
        }
        for (const bench::ExporterStyle style :
            {bench::ExporterStyle::FixedSixDecimals, bench::ExporterStyle::MixedCrlf}) {
            std::vector<std::byte> file;
            {
                const std::string text = bench::exporterText(static_cast<size_t>(target), style);
                const auto* begin = reinterpret_cast<const std::byte*>(text.data());
                file.assign(begin, begin + text.size());
            }
            if (!compareSaved(std::move(file), "exporter.x", "exporter-tzip.x", "text", bench::nameOf(style)))
                return 1;
        }
    }
    std::printf("\n");
    for (const std::string& line : writerLines)
        std::printf("%s\n", line.c_str());
    if (ownFolder)
        fs::remove_all(folder);
    return 0;
}
