// The three float-array blends as a compute shader, in double precision, each
// step ordered and rounded as the CPU library does it. The helper puts the
// #version line and one of two #defines before this text:
//   MORVANE_NATIVE_CONVERSIONS: float <-> double through the language's own
//     conversions (fast; exact only where the driver converts by IEEE rules);
//   otherwise: both conversions written in integer operations on the bits,
//     exact whatever the driver does with single-precision subnormals.
// Every buffer holds the floats' bits as uint, so that no float value passes
// through the driver's single-precision path on load or store.

layout(local_size_x = 64) in;

layout(std430, binding = 0) buffer Dest { uint dest[]; };
layout(std430, binding = 1) readonly buffer Input0 { uint input0[]; };
layout(std430, binding = 2) readonly buffer Input1 { uint input1[]; };
layout(std430, binding = 3) readonly buffer Input2 { uint input2[]; };
layout(std430, binding = 4) readonly buffer Input3 { uint input3[]; };

// 0 linear (input0 = p1, input1 = p2), 1 Hermite, 2 Catmull-Rom (input0..3 = p0..p3).
uniform uint scheme;
uniform uint count;
uniform uint t_bits;  // t's bits: a uniform float could be flushed on its way in

#ifdef MORVANE_NATIVE_CONVERSIONS

double widen(uint bits)
{
    return double(uintBitsToFloat(bits));
}

uint narrow(double x)
{
    return floatBitsToUint(float(x));
}

#else

// A float's bits as the double of the same value. Normal values, infinities and
// NaN convert exactly in any implementation that keeps them; a subnormal (or a
// zero) is its integer significand times 2^-149, both exact in double.
double widen(uint bits)
{
    if ((bits & 0x7F800000u) != 0u)
        return double(uintBitsToFloat(bits));
    precise double magnitude = double(bits & 0x007FFFFFu) * 1.4012984643248171e-45LF;
    return (bits & 0x80000000u) != 0u ? -magnitude : magnitude;
}

// Bit `position` (0..63) of the 64-bit word hi:lo.
uint bit_of(uint hi, uint lo, uint position)
{
    return position < 32u ? (lo >> position) & 1u : (hi >> (position - 32u)) & 1u;
}

// Whether any bit below `position` (0..63) of hi:lo is set.
bool any_below(uint hi, uint lo, uint position)
{
    if (position == 0u)
        return false;
    if (position <= 32u)
        return (lo & (0xFFFFFFFFu >> (32u - position))) != 0u;
    return lo != 0u || (hi & (0xFFFFFFFFu >> (64u - position))) != 0u;
}

// A double rounded to the nearest float, ties to even, as the float's bits:
// overflow gives an infinity, results below the normal range become subnormal
// (or zero), NaN stays NaN (quiet, with the top of its payload).
uint narrow(double x)
{
    uvec2 words = unpackDouble2x32(x);
    uint sign = words.y & 0x80000000u;
    uint exponent = (words.y >> 20) & 0x7FFu;
    uint hi = words.y & 0x000FFFFFu;
    uint lo = words.x;
    if (exponent == 0x7FFu) {
        if ((hi | lo) == 0u)
            return sign | 0x7F800000u;
        return sign | 0x7FC00000u | (hi << 3) | (lo >> 29);
    }
    // A double subnormal (or zero) is far below half the smallest float.
    if (exponent == 0u)
        return sign;
    hi |= 0x00100000u;  // the 53-bit significand hi:lo, its leading one at bit 52
    int float_exponent = int(exponent) - 1023 + 127;
    if (float_exponent >= 255)
        return sign | 0x7F800000u;
    // The low bits dropped: 29 for a normal float, more below the normal range.
    uint dropped = 29u + uint(max(0, 1 - float_exponent));
    if (dropped > 53u)
        return sign;  // below half the smallest subnormal
    uint kept = dropped < 32u ? (hi << (32u - dropped)) | (lo >> dropped) : hi >> (dropped - 32u);
    uint half_bit = bit_of(hi, lo, dropped - 1u);
    if (half_bit != 0u && (any_below(hi, lo, dropped - 1u) || (kept & 1u) != 0u))
        kept += 1u;
    // kept carries the leading one of a normal result, so the exponent field is
    // one less; a carry out of the significand raises it (up to the infinity).
    return sign | ((uint(max(float_exponent, 1) - 1) << 23) + kept);
}

#endif

// single(x): x rounded to the nearest float and used on in double.
double single(double x)
{
    return widen(narrow(x));
}

// dest = single((b - a) * t + a)
uint blend_linear(double t, double a, double b)
{
    precise double d = b - a;
    precise double e = d * t;
    precise double sum = e + a;
    return narrow(sum);
}

// Every intermediate is a precise variable of its own, so that no multiply and
// add fuse and no rounding to single is skipped.
uint blend_hermite(double t, double a, double b, double e, double f)
{
    precise double q = t * t;
    precise double c = q * t;
    precise double x00 = ((c + c) - q * 3.0LF) + 1.0LF;
    precise double x01 = c * -2.0LF + q * 3.0LF;
    precise double x10 = (c - (q + q)) + t;
    precise double x11 = c - q;
    double h00 = single(x00);
    double h01 = single(x01);
    double h10 = single(x10);
    double h11 = single(x11);
    precise double xd = e - b;
    double d = single(xd);
    precise double x1 = ((b - a) + d) * 0.5LF;
    precise double x2 = ((f - e) + d) * 0.5LF;
    double m1 = single(x1);
    double m2 = single(x2);
    precise double sum = ((h11 * m2 + h10 * m1) + h01 * e) + h00 * b;
    return narrow(sum);
}

uint blend_catmull_rom(double t, double a, double b, double e, double f)
{
    precise double q = t * t;
    double s = single(q);
    precise double c = q * t;
    precise double xh = c * 0.5LF;
    double h = single(xh);
    precise double x0 = (s - h) - t * 0.5LF;
    precise double x1 = (c * 1.5LF - s * 2.5LF) + 1.0LF;
    double w0 = single(x0);
    double w1 = single(x1);
    precise double w2 = ((s + s) - c * 1.5LF) + t * 0.5LF;
    precise double w3 = h - s * 0.5LF;
    precise double sum = ((w1 * b + w0 * a) + w3 * f) + w2 * e;
    return narrow(sum);
}

void main()
{
    double t = widen(t_bits);
    uint stride = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    for (uint i = gl_GlobalInvocationID.x; i < count; i += stride) {
        if (scheme == 0u) {
            dest[i] = blend_linear(t, widen(input0[i]), widen(input1[i]));
        } else {
            double a = widen(input0[i]);
            double b = widen(input1[i]);
            double e = widen(input2[i]);
            double f = widen(input3[i]);
            dest[i] = scheme == 1u ? blend_hermite(t, a, b, e, f) : blend_catmull_rom(t, a, b, e, f);
        }
    }
}
