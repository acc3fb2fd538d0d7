// (e) and (f) as blends: the instruction-mix bounds of the kernel set that the
// library runs on this CPU (mix_kernels.h), and the kernel variants
// (kernel_variants.h), where this CPU runs the AVX2 kernels.
#include "blends.h"

#if defined(__x86_64__)
#include "kernel_variants.h"
#include "mix_kernels.h"
#include "weights.h"

namespace {

constexpr std::size_t floats(int count, std::size_t width)
{
    return static_cast<std::size_t>(count) * width;
}

template <std::size_t Width>
void mix_linear(float* d, const std::array<const float*, 4>& p, int count, float)
{
    mix_kernels::library_set().linear(d, p[1], p[2], floats(count, Width));
}
template <std::size_t Width>
void mix_hermite(float* d, const std::array<const float*, 4>& p, int count, float)
{
    mix_kernels::library_set().hermite(d, p[0], p[1], p[2], p[3], floats(count, Width));
}
template <std::size_t Width>
void mix_catmull_rom(float* d, const std::array<const float*, 4>& p, int count, float)
{
    mix_kernels::library_set().catmull_rom(d, p[0], p[1], p[2], p[3], floats(count, Width));
}

template <std::size_t Width>
void no_prefetch_linear(float* d, const std::array<const float*, 4>& p, int count, float t)
{
    kernel_variants::linear_no_prefetch(d, p[1], p[2], floats(count, Width), t);
}
template <std::size_t Width, int Variant = 0>
void hermite_variant(float* d, const std::array<const float*, 4>& p, int count, float t)
{
    kernel_variants::hermite_variants[Variant].kernel(
        d, p[0], p[1], p[2], p[3], floats(count, Width), morvane::hermite_weights(t));
}
template <std::size_t Width>
void no_prefetch_catmull_rom(float* d, const std::array<const float*, 4>& p, int count, float t)
{
    kernel_variants::catmull_rom_no_prefetch(
        d, p[0], p[1], p[2], p[3], floats(count, Width), morvane::catmull_rom_weights(t));
}

template <int Variant>
BlendFn hermite_variant_for(Blend b)
{
    if (!kernel_variants::available())
        return nullptr;
    if (b == Blend::Hermite)
        return hermite_variant<8, Variant>;
    if (b == Blend::HermiteEx)
        return hermite_variant<6, Variant>;
    return nullptr;
}

template <int... Variant>
constexpr std::array<BlendFn (*)(Blend), sizeof...(Variant)> hermite_table(std::integer_sequence<int, Variant...>)
{
    return {hermite_variant_for<Variant>...};
}

}  // namespace

BlendFn mix_blend(Blend b)
{
    constexpr BlendFn table[] = {
        mix_linear<8>, mix_hermite<8>, mix_catmull_rom<8>, mix_linear<6>, mix_hermite<6>, mix_catmull_rom<6>};
    return table[static_cast<int>(b)];
}

BlendFn no_prefetch_blend(Blend b)
{
    constexpr BlendFn table[] = {no_prefetch_linear<8>, hermite_variant<8>, no_prefetch_catmull_rom<8>,
        no_prefetch_linear<6>, hermite_variant<6>, no_prefetch_catmull_rom<6>};
    return kernel_variants::available() ? table[static_cast<int>(b)] : nullptr;
}

const std::array<BlendFn (*)(Blend), hermite_variant_count>& hermite_variant_blends()
{
    static constexpr auto table = hermite_table(std::make_integer_sequence<int, hermite_variant_count>());
    return table;
}

const char* hermite_variant_name(int variant)
{
    return kernel_variants::hermite_variants[variant].name;
}

const char* hermite_variant_what(int variant)
{
    return kernel_variants::hermite_variants[variant].what;
}

#else  // no x86-64 kernels to compare with

BlendFn mix_blend(Blend)
{
    return nullptr;
}

BlendFn no_prefetch_blend(Blend)
{
    return nullptr;
}

const std::array<BlendFn (*)(Blend), hermite_variant_count>& hermite_variant_blends()
{
    static constexpr std::array<BlendFn (*)(Blend), hermite_variant_count> none {};
    return none;
}

const char* hermite_variant_name(int)
{
    return "";
}

const char* hermite_variant_what(int)
{
    return "";
}

#endif
