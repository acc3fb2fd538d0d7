// The library's float-array exports on the very arrays the record exports
// blend: count vertices as count * (floats per vertex) plain floats.
#include <cstddef>

#include "blends.h"
#include <morvane.h>

namespace {

template <std::size_t FloatsPerVertex>
std::size_t floats(int count)
{
    return static_cast<std::size_t>(count) * FloatsPerVertex;
}

template <std::size_t F>
void linear(float* d, const std::array<const float*, 4>& p, int n, float t)
{
    AnimateFloatsLinear(d, p[1], p[2], floats<F>(n), t);
}

template <std::size_t F>
void hermite(float* d, const std::array<const float*, 4>& p, int n, float t)
{
    AnimateFloatsHermite(d, p[0], p[1], p[2], p[3], floats<F>(n), t);
}

template <std::size_t F>
void catmull_rom(float* d, const std::array<const float*, 4>& p, int n, float t)
{
    AnimateFloatsCatmullRom(d, p[0], p[1], p[2], p[3], floats<F>(n), t);
}

}  // namespace

BlendFn floats_blend(Blend b)
{
    switch (b) {
    case Blend::Linear:
        return linear<8>;
    case Blend::Hermite:
        return hermite<8>;
    case Blend::CatmullRom:
        return catmull_rom<8>;
    case Blend::LinearEx:
        return linear<6>;
    case Blend::HermiteEx:
        return hermite<6>;
    case Blend::CatmullRomEx:
        return catmull_rom<6>;
    }
    return nullptr;
}
