// The blend formulas of reference_blend.h over whole arrays, for the Python tests:
//     morvane_python_reference linear|hermite|catmull_rom WIDTH T_BITS < inputs > output
// stdin holds the input arrays one after the other (2 for linear, 4 for the
// splines), each count * WIDTH native floats; stdout gets count * WIDTH floats.
// T_BITS is t's float bit pattern in hex, so that t arrives exactly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reference_blend.h"

namespace {

std::vector<float> read_all(std::FILE* in)
{
    std::vector<float> values;
    float buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, sizeof(float), 4096, in)) > 0)
        values.insert(values.end(), buffer, buffer + got);
    return values;
}

float from_bits(const char* text)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
    float t;
    std::memcpy(&t, &bits, sizeof t);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs(
            "usage: morvane_python_reference linear|hermite|catmull_rom WIDTH T_BITS < inputs > output\n", stderr);
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t width = std::strtoul(argv[2], nullptr, 10);
    const float t = from_bits(argv[3]);
    const std::size_t arrays = kind == "linear" ? 2 : 4;
    if ((kind != "linear" && kind != "hermite" && kind != "catmull_rom") || width == 0) {
        std::fprintf(stderr, "unknown blend %s or width %s\n", argv[1], argv[2]);
        return 2;
    }
    const std::vector<float> in = read_all(stdin);
    if (in.size() % (arrays * width) != 0) {
        std::fprintf(stderr, "%zu floats are not %zu arrays of %zu-float records\n", in.size(), arrays, width);
        return 2;
    }
    const std::size_t n = in.size() / arrays;
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (arrays == 2)
            out[i] = reference::linear(in[i], in[n + i], t);
        else if (kind == "hermite")
            out[i] = reference::hermite(in[i], in[n + i], in[2 * n + i], in[3 * n + i], t);
        else
            out[i] = reference::catmull_rom(in[i], in[n + i], in[2 * n + i], in[3 * n + i], t);
    }
    if (std::fwrite(out.data(), sizeof(float), n, stdout) != n)
        return 1;
    return 0;
}
