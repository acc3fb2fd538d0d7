// The shortest text of a float, byte for byte as std::to_chars writes it, in a
// fraction of its time: the decimal digits come from the float's rounding
// interval scaled by one power of ten (the Schubfach method of finding the
// shortest decimal), and the layout is std::to_chars': fixed or exponent form,
// whichever is shorter, fixed where both are as long, and whole numbers in fixed
// form with their exact digits.
//
// Every finite float was compared with std::to_chars when this was written;
// number_text_test.cpp keeps the cases where a slip would show.
#include "number_text.h"

#include <array>
#include <charconv>

namespace xfile::detail {
namespace {

using namespace number_detail;

// ---- Powers of ten, made at compile time ----

// 10^-k as g * 2^(f - 63), g in [2^63, 2^64): exact where 10^-k is a whole
// number of at most 64 significant bits, else g is rounded up.
struct PowerOfTen {
    uint64_t g;
    int f;
};

// A whole number of 192 bits, for making the table: 32-bit limbs, lowest first.
struct Wide {
    uint32_t limbs[6] = {};

    constexpr void times10()
    {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t x = uint64_t {limb} * 10 + carry;
            limb = static_cast<uint32_t>(x);
            carry = x >> 32;
        }
    }
    constexpr void divide10()
    {
        uint64_t rest = 0;
        for (int i = 5; i >= 0; --i) {
            const uint64_t x = rest << 32 | limbs[i];
            limbs[i] = static_cast<uint32_t>(x / 10);
            rest = x % 10;
        }
    }
    constexpr int bitLength() const
    {
        for (int i = 5; i >= 0; --i) {
            if (limbs[i] != 0)
                return 32 * i + std::bit_width(limbs[i]);
        }
        return 0;
    }
    constexpr bool bit(int i) const { return i >= 0 && (limbs[i / 32] >> (i % 32) & 1) != 0; }
    // Bits `from` to `from` + 63 (those below bit 0 are zero).
    constexpr uint64_t bits64(int from) const
    {
        uint64_t r = 0;
        for (int i = 63; i >= 0; --i)
            r = r << 1 | uint64_t {bit(from + i)};
        return r;
    }
    constexpr bool anyBitBelow(int end) const
    {
        for (int i = 0; i < end; ++i) {
            if (bit(i))
                return true;
        }
        return false;
    }
};

constexpr PowerOfTen powerOfTen(int k)
{
    Wide w;
    w.limbs[0] = 1;
    if (k <= 0) {
        for (int i = 0; i < -k; ++i)
            w.times10();
        const int b = w.bitLength();
        return {w.bits64(b - 64) + w.anyBitBelow(b - 64), b - 1};
    }
    Wide ten = w;
    for (int i = 0; i < k; ++i)
        ten.times10();
    const int b = ten.bitLength();  // 10^-k lies in (2^-b, 2^(1-b))
    w.limbs[0] = 0;
    w.limbs[(63 + b) / 32] = uint32_t {1} << (63 + b) % 32;
    for (int i = 0; i < k; ++i)  // floor(floor(x / 10) / 10) is floor(x / 100), and so on
        w.divide10();
    return {w.bits64(0) + 1, -b};
}

// k runs over floor(log10(2^q)) for every float's 2^q, q from -149 to 104.
constexpr int kLeastK = -45, kMostK = 31;

constexpr std::array<PowerOfTen, kMostK - kLeastK + 1> kPowers = [] {
    std::array<PowerOfTen, kMostK - kLeastK + 1> powers {};
    for (int k = kLeastK; k <= kMostK; ++k)
        powers[k - kLeastK] = powerOfTen(k);
    return powers;
}();
static_assert(kPowers[0 - kLeastK].g == uint64_t {1} << 63 && kPowers[0 - kLeastK].f == 0);
static_assert(kPowers[-1 - kLeastK].g == uint64_t {10} << 60 && kPowers[-1 - kLeastK].f == 3);

// floor(q * log10(2)) and floor(q * log10(2) + log10(3/4)): the constants are
// those logarithms times 2^20, rounded so that both floors are exact for every
// |q| up to 1300 (checked with exact fractions), far past the floats' -149 to 104.
constexpr int floorLog10Pow2(int q)
{
    return (q * 315653) >> 20;
}
constexpr int floorLog10ThreeQuartersPow2(int q)
{
    return (q * 315653 - 131237) >> 20;
}

// ---- The shortest decimal ----

struct Decimal {
    uint32_t digits;
    int exponent;  // the value is digits * 10^exponent
};

// cp * 2^q * 10^-k, where `power` is 10^-k and `h` is 3 + f + q (3 to 6), rounded
// to odd: its floor, with the lowest bit set where the value is not whole. That
// keeps every comparison with an even whole number exact. cp << h takes up to
// 32 bits and the product's top 64 bits hold 30 whole bits and 34 of the fraction;
// the product's low 32 bits are left out, for they hold the error of a g rounded
// up: where the value is whole, that error is all there is below the whole bits.
// The product is made of 32-bit halves, so that 32-bit machines need no 128-bit type.
inline uint64_t scaled(uint32_t cp, const PowerOfTen& power, int h)
{
    const uint32_t x = cp << h;
    const uint64_t low = uint64_t {x} * static_cast<uint32_t>(power.g);
    const uint64_t high = uint64_t {x} * (power.g >> 32) + (low >> 32);
    constexpr uint64_t kFraction = (uint64_t {1} << 34) - 1;
    return high >> 34 | uint64_t {(high & kFraction) != 0};
}

// `bits`: a finite float above zero.
Decimal shortestDecimal(uint32_t bits)
{
    // The float is c * 2^q.
    const uint32_t fraction = bits & 0x7fffff;
    const int biased = static_cast<int>(bits >> 23);
    const uint32_t c = biased == 0 ? fraction : fraction | 0x800000;
    const int q = biased == 0 ? -149 : biased - 150;

    // The values that read back as this float, in units of 2^(q-2): from cbl
    // to cbr about cb, the ends included where c is even (ties go to even). The
    // float below a power of two is nearer than the one above, except below the
    // smallest normal, 2^-126, whose neighbour below (the largest subnormal) is as
    // near as the one above. (2^-126 prints as 1.1754944e-38 with either interval,
    // so `biased > 1` changes no output; without it the interval would be the wrong
    // one, and the digits right only by luck.)
    const bool nearerBelow = fraction == 0 && biased > 1;
    const uint32_t cb = 4 * c, cbl = cb - (nearerBelow ? 1 : 2), cbr = cb + 2;
    const uint32_t open = c & 1;

    // Scaled by 10^-k, the interval is 1 to 10 long (3/4 of 2^q * 10^-k where nearerBelow).
    const int k = nearerBelow ? floorLog10ThreeQuartersPow2(q) : floorLog10Pow2(q);
    const PowerOfTen& power = kPowers[k - kLeastK];
    const int h = 3 + power.f + q;
    const uint64_t vb = scaled(cb, power, h), vbl = scaled(cbl, power, h),
                   vbr = scaled(cbr, power, h);  // 4 times the float, the ends, scaled

    // s or s + 1, whichever is in; the nearer where both are, the even one on a
    // tie. (Both cannot be out: the interval is at least 1 long.) Then one digit
    // fewer where a multiple of ten lies in the interval (at most one can). Which
    // of these it is follows no pattern in a mesh's floats, so it is worked out
    // with bit operations, and picked with a mask: compilers turn && and ?:
    // into branches, which would be mispredicted half the time.
    //
    // lowIn and highIn take the ends as in whatever c is: an end counts only where
    // it is s or s + 1 itself, and then the float is more than half a step from
    // it, so the nearest rule never picks it. (An end, (2c -+ 1) * 2^(q-1) or
    // (4c - 1) * 2^(q-2), is odd times a power of two: scaled by 10^-k it is whole
    // only where 2^(q-1) >= 10^k, that is q >= 1, and then half of the float's
    // step, 2^(q-1) * 10^-k, is more than 1/2. A power of two, whose low end is
    // nearer, has an even c: its ends are in anyway.) The multiple of ten is the
    // end's side of the interval, not the nearest, so there the open ends count.
    const auto s = static_cast<uint32_t>(vb >> 2);
    const uint32_t lowIn = vbl <= uint64_t {4} * s;
    const uint32_t highIn = uint64_t {4} * s + 4 <= vbr;
    const uint64_t middle = uint64_t {4} * s + 2;
    const uint32_t nearerHigh = uint32_t {vb > middle} | (uint32_t {vb == middle} & s);  // odd s: ties go up
    const uint32_t nearest = s + ((lowIn ^ 1) | (highIn & nearerHigh));
    const uint32_t sp = s / 10;
    const uint32_t tenLowIn = vbl + open <= uint64_t {40} * sp;
    const uint32_t tenHighIn = uint64_t {40} * sp + 40 + open <= vbr;
    // Below 10, s has one digit already, and so has the multiple of ten, 10 * 10^k:
    // it must not win over a nearer s. (Only subnormals reach s < 10, c * 1.4013 at
    // k = -45, c up to 7; for none of them are 9 nearer and 10 in the interval, so
    // `s >= 10` changes no output, but the rule is the nearest of the shortest.)
    const uint32_t ten = uint32_t {s >= 10} & (tenLowIn ^ tenHighIn);
    const uint32_t pick = 0 - ten;  // all ones where a multiple of ten is in
    return {((sp + (tenLowIn ^ 1)) & pick) | (nearest & ~pick), k + static_cast<int>(ten)};
}

// ---- The text ----

// A whole number below 10^16.
char* writeWhole(char* out, uint64_t v)
{
    if (v <= UINT32_MAX)
        return writeDecimal(out, static_cast<uint32_t>(v));
    out = writeDecimal(out, static_cast<uint32_t>(v / 100000000));
    store8(out, eightDigits(static_cast<uint32_t>(v % 100000000)));
    return out + 8;
}

}  // namespace

char* writeShortest(char* out, float v)
{
    uint32_t bits = std::bit_cast<uint32_t>(v);
    if ((bits & 0x7f800000) == 0x7f800000)  // not finite: the writer never has one
        return std::to_chars(out, out + kNumberRoom, v).ptr;
    *out = '-';
    out += bits >> 31;
    bits &= 0x7fffffff;
    if (bits == 0) {
        *out = '0';
        return out + 1;
    }
    // The form hangs on the digits' count and exponent: known early, so that
    // a mispredicted form costs little. Trailing zeros are few and rare.
    Decimal d = shortestDecimal(bits);
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    const int n = decimalLength(d.digits);
    const int point = n + d.exponent;            // the digits before the decimal point, where positive
    const int exponentLength = n + (n > 1) + 4;  // d.ddde+XX: the exponent has two digits for any float
    const int fixedLength = d.exponent >= 0 ? point : point > 0 ? n + 1 : 2 - d.exponent;
    // The digits, then zeros up to nine digits in all (which the text's end leaves
    // out): the first digit, and the other eight in one word.
    const uint32_t nine = d.digits * kPowersOfTen[9 - n];
    const auto first = static_cast<char>('0' + nine / 100000000);
    const uint64_t eight = eightDigits(nine % 100000000);
    if (fixedLength <= exponentLength) {
        if (d.exponent >= 0)  // a whole number, which std::to_chars writes exactly: 123456792, not 123456790
            return writeWhole(out, static_cast<uint64_t>(std::bit_cast<float>(bits)));
        if (point > 0) {
            // ddd.ddd: the point goes in after point - 1 of the eight, and pushes the last out.
            const int before = 8 * (point - 1);
            const uint64_t low = (uint64_t {1} << before) - 1;
            out[0] = first;
            store8(out + 1, (eight & low) | uint64_t {'.'} << before | (eight & ~low) << 8);
            out[9] = static_cast<char>(eight >> 56);
            return out + n + 1;
        }
        // 0.000ddd: at most three zeros after the point.
        store8(out, 0x3030303030302e30);  // "0.000000"
        out += 2 - point;
        out[0] = first;
        store8(out + 1, eight);
        return out + n;
    }
    // d.ddde+XX
    out[0] = first;
    out[1] = '.';
    store8(out + 2, eight);
    out += n > 1 ? n + 1 : 1;
    const int e = point - 1, magnitude = e < 0 ? -e : e;
    out[0] = 'e';
    out[1] = e < 0 ? '-' : '+';
    out[2] = static_cast<char>('0' + magnitude / 10);
    out[3] = static_cast<char>('0' + magnitude % 10);
    return out + 4;
}

}  // namespace xfile::detail
